import { useCallback, useEffect, useRef, useState } from 'react';
import {
  EMPTY_DOWNLOAD_PROGRESS,
  addDownloadedChunk,
  positiveLengthOrNull,
  type DownloadProgress,
} from '../api/updateProgress';
import {
  UPDATE_CHECK_TIMEOUT_MS,
  UPDATE_DOWNLOAD_TIMEOUT_MS,
  checkForUpdate,
  downloadUpdate,
  installUpdate,
  isWindowsUserAgent,
  queryAppVersion,
  releaseHandle,
  restartApplication,
  type DownloadEvent,
  type UpdateHandle,
} from '../api/updaterShell';

export type UpdateStatus =
  | 'idle'
  | 'checking'
  | 'current'
  | 'available'
  | 'downloading'
  | 'downloaded'
  | 'installing'
  | 'installed'
  | 'restarting'
  | 'error';

export type UpdateErrorKind = 'check' | 'download' | 'install' | 'restart';

export interface UpdateInfo {
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
}

const BUSY_STATUSES: ReadonlySet<UpdateStatus> = new Set(['checking', 'downloading', 'installing', 'restarting']);

export const ERROR_TEXTS: Record<UpdateErrorKind, string> = {
  check: '更新服务暂未启用或暂时不可用。',
  download: '更新包下载或签名验证失败，请重新下载。',
  install: '更新安装失败，请重试或前往官网手动下载安装。',
  restart: '更新已安装，但羽笺无法自动重启。请手动退出并重新打开。',
};

function releaseQuietly(handle: UpdateHandle): void {
  releaseHandle(handle).catch((error: unknown) => console.error('Quillory updater cleanup failed', error));
}

/**
 * The steps of a self-update: check the feed, download the offered package (the shell verifies
 * its signature), install it, restart. Nothing is kept between mounts; an update held at
 * unmount is released once the step using it has ended.
 */
export function useUpdater(onBusyChange: ((busy: boolean) => void) | undefined) {
  const [versionText, setVersionText] = useState('—');
  const [status, setStatus] = useState<UpdateStatus>('idle');
  const [errorKind, setErrorKind] = useState<UpdateErrorKind | null>(null);
  const [info, setInfo] = useState<UpdateInfo | null>(null);
  const [progress, setProgress] = useState<DownloadProgress>(EMPTY_DOWNLOAD_PROGRESS);
  const mounted = useRef(false);
  const held = useRef<UpdateHandle | null>(null);
  // The download or install running now: a handle it uses is released only once it has ended.
  const runningStep = useRef<Promise<unknown> | null>(null);
  const busyListener = useRef(onBusyChange);
  busyListener.current = onBusyChange;

  const busy = BUSY_STATUSES.has(status);
  const windows = isWindowsUserAgent(typeof navigator === 'undefined' ? '' : navigator.userAgent);

  useEffect(() => {
    onBusyChange?.(busy);
  }, [busy, onBusyChange]);

  useEffect(() => {
    mounted.current = true;
    queryAppVersion().then(
      (version) => {
        if (mounted.current) setVersionText(version);
      },
      (error: unknown) => console.error('Quillory version lookup failed', error),
    );
    return () => {
      mounted.current = false;
      const handle = held.current;
      held.current = null;
      if (handle !== null) {
        const step = runningStep.current;
        if (step === null) releaseQuietly(handle);
        else void step.finally(() => releaseQuietly(handle)).catch(() => undefined);
      }
      busyListener.current?.(false);
    };
  }, []);

  const track = useCallback(<T,>(step: Promise<T>): Promise<T> => {
    runningStep.current = step;
    const clear = (): void => {
      if (runningStep.current === step) runningStep.current = null;
    };
    step.then(clear, clear);
    return step;
  }, []);

  const fail = (kind: UpdateErrorKind): void => {
    setErrorKind(kind);
    setStatus('error');
  };

  const releaseHeldUpdate = async (): Promise<void> => {
    const handle = held.current;
    held.current = null;
    if (handle !== null) await releaseHandle(handle);
  };

  const checkForUpdates = async (): Promise<void> => {
    setStatus('checking');
    setErrorKind(null);
    setInfo(null);
    setProgress(EMPTY_DOWNLOAD_PROGRESS);
    try {
      await releaseHeldUpdate();
      const update = await checkForUpdate(UPDATE_CHECK_TIMEOUT_MS);
      if (!mounted.current) {
        if (update !== null) releaseQuietly(update);
        return;
      }
      if (update === null) {
        setStatus('current');
        return;
      }
      held.current = update;
      setVersionText(update.currentVersion);
      setInfo({ currentVersion: update.currentVersion, version: update.version, date: update.date, body: update.body });
      setStatus('available');
    } catch (error) {
      console.error('Quillory updater check failed', error);
      if (mounted.current) fail('check');
    }
  };

  const onDownloadEvent = (message: DownloadEvent): void => {
    if (!mounted.current) return;
    if (message.event === 'Started') {
      setProgress({ downloadedBytes: 0, totalBytes: positiveLengthOrNull(message.data?.contentLength) });
    } else if (message.event === 'Progress') {
      const chunk = message.data?.chunkLength;
      setProgress((current) => addDownloadedChunk(current, chunk));
    }
  };

  const startDownload = async (): Promise<void> => {
    const handle = held.current;
    if (handle === null) {
      fail('check');
      return;
    }
    setStatus('downloading');
    setErrorKind(null);
    setProgress(EMPTY_DOWNLOAD_PROGRESS);
    try {
      await track(downloadUpdate(handle, onDownloadEvent, UPDATE_DOWNLOAD_TIMEOUT_MS));
      if (mounted.current) setStatus('downloaded');
    } catch (error) {
      console.error('Quillory updater download or signature verification failed', error);
      if (mounted.current) fail('download');
    }
  };

  const startInstall = async (): Promise<void> => {
    const handle = held.current;
    if (handle === null) {
      fail('install');
      return;
    }
    setStatus('installing');
    setErrorKind(null);
    try {
      await track(installUpdate(handle));
      if (mounted.current) setStatus('installed');
    } catch (error) {
      console.error('Quillory updater installation failed', error);
      if (mounted.current) fail('install');
    }
  };

  const restartApp = async (): Promise<void> => {
    setStatus('restarting');
    setErrorKind(null);
    try {
      await restartApplication();
    } catch (error) {
      console.error('Quillory relaunch failed', error);
      if (mounted.current) fail('restart');
    }
  };

  const postponeRestart = (): void => {
    const handle = held.current;
    held.current = null;
    if (handle !== null) releaseQuietly(handle);
    setInfo(null);
    setStatus('idle');
  };

  return { versionText, status, errorKind, info, progress, busy, windows, checkForUpdates, startDownload, startInstall, restartApp, postponeRestart };
}

export type Updater = ReturnType<typeof useUpdater>;
