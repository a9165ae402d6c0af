import { useCallback, useEffect, useRef, useState } from 'react';
import { CircleAlert, CircleCheck, Download, Info, LoaderCircle, RefreshCw } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { languageCodeOf } from '../../../shell/i18n/language';
import { formatBytes } from '../api/formatBytes';
import { formatReleaseDate } from '../api/formatReleaseDate';
import { UpdateNotice } from './UpdateNotice';
import {
  EMPTY_DOWNLOAD_PROGRESS,
  addDownloadedChunk,
  positiveLengthOrNull,
  progressPercent,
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

export interface UpdatePanelProps {
  onBusyChange?: (busy: boolean) => void;
}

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

const ERROR_TEXTS: Record<UpdateErrorKind, string> = {
  check: '更新服务暂未启用或暂时不可用。',
  download: '更新包下载或签名验证失败，请重新下载。',
  install: '更新安装失败，请重试或前往官网手动下载安装。',
  restart: '更新已安装，但羽笺无法自动重启。请手动退出并重新打开。',
};

function releaseQuietly(handle: UpdateHandle): void {
  releaseHandle(handle).catch((error: unknown) => console.error('Quillory updater cleanup failed', error));
}

/**
 * Self-update in the About section: check the feed, download the offered package (the shell
 * verifies its signature), install it, restart. Nothing is kept between mounts.
 */
export function UpdatePanel({ onBusyChange }: UpdatePanelProps): JSX.Element {
  const { t, i18n } = useTranslation();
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

  const language = languageCodeOf(i18n.language);
  const releaseDate = formatReleaseDate(info?.date, language);
  const percent = progressPercent(progress);
  const offerDownload = status === 'available' || (status === 'error' && errorKind === 'download');
  const offerInstall = status === 'downloaded' || (status === 'error' && errorKind === 'install');
  const offerRestart = !windows && (status === 'installed' || (status === 'error' && errorKind === 'restart'));

  return (
    <div className="mt-4 border-t border-paper-200 pt-4" data-testid="update-panel">
      <div className="flex items-center justify-between gap-3">
        <div className="min-w-0">
          <p className="text-xs text-ink-500">{t('当前版本')}</p>
          <p className="font-medium" data-testid="update-version">
            {versionText}
          </p>
        </div>
        <button
          type="button"
          disabled={busy}
          onClick={() => void checkForUpdates()}
          className="flex shrink-0 items-center gap-2 rounded-xl border border-paper-200 px-3 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-60"
        >
          {status === 'checking' ? (
            <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
          ) : (
            <RefreshCw size={16} aria-hidden="true" />
          )}
          <span>{status === 'checking' ? t('正在检查') : t('检查更新')}</span>
        </button>
      </div>

      {status === 'current' && <UpdateNotice tone="success" icon={CircleCheck} text={t('当前已是最新版本。')} />}

      {info !== null && (
        <div className="mt-3 rounded-xl border border-sky-200 bg-sky-50 p-3" data-testid="update-offer">
          <p className="font-semibold">{t('发现新版本 {{version}}', { version: info.version })}</p>
          <p className="mt-0.5 text-xs text-ink-500">
            {t('{{current}} → {{next}}', { current: info.currentVersion, next: info.version })}
            {releaseDate !== '' && ` · ${releaseDate}`}
          </p>
          {info.body !== undefined && info.body !== '' && (
            // Plain text only: the notes come from the network and are never read as markup.
            <div className="mt-2 max-h-40 overflow-y-auto whitespace-pre-wrap rounded-lg bg-white p-2 text-sm text-ink-700" data-testid="update-notes">
              {info.body}
            </div>
          )}

          {offerDownload && (
            <button
              type="button"
              onClick={() => void startDownload()}
              className="mt-3 flex items-center gap-2 rounded-xl bg-sky-600 px-3 py-2 text-sm font-medium text-white"
            >
              <Download size={16} aria-hidden="true" />
              <span>{errorKind === 'download' ? t('重新下载') : t('下载更新')}</span>
            </button>
          )}

          {status === 'downloading' && (
            <div className="mt-3" data-testid="update-progress">
              <div className="flex items-center justify-between gap-3 text-sm">
                <span>{t('正在下载并验证签名')}</span>
                <span className="text-ink-500">
                  {progress.totalBytes === null
                    ? t('已下载 {{downloaded}}', { downloaded: formatBytes(progress.downloadedBytes) })
                    : t('{{downloaded}} / {{total}}（{{percentage}}%）', {
                        downloaded: formatBytes(progress.downloadedBytes),
                        total: formatBytes(progress.totalBytes),
                        percentage: percent,
                      })}
                </span>
              </div>
              <div className="mt-2 h-1.5 overflow-hidden rounded-full bg-sky-100">
                {percent === null ? (
                  <div className="h-full w-1/2 animate-pulse rounded-full bg-sky-500" data-testid="update-bar-pulse" />
                ) : (
                  <div
                    className="h-full rounded-full bg-sky-500 transition-all duration-300"
                    style={{ width: `${percent}%` }}
                    data-testid="update-bar"
                  />
                )}
              </div>
            </div>
          )}

          {offerInstall && (
            <div className="mt-3">
              <p className="text-sm text-moss-700">{t('下载完成，更新包签名验证通过。')}</p>
              {windows && (
                <p className="mt-2 rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
                  {t('安装时羽笺将自动关闭，请先保存正在进行的操作。')}
                </p>
              )}
              <button
                type="button"
                onClick={() => void startInstall()}
                className="mt-3 rounded-xl bg-moss-600 px-3 py-2 text-sm font-medium text-white"
              >
                {errorKind === 'install' ? t('重新安装') : windows ? t('安装更新并关闭应用') : t('安装更新')}
              </button>
            </div>
          )}

          {status === 'installing' && (
            <p className="mt-3 flex items-center gap-2 text-sm">
              <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
              <span>{windows ? t('正在启动安装程序，羽笺即将关闭') : t('正在安装更新')}</span>
            </p>
          )}

          {offerRestart && (
            <div className="mt-3 rounded-lg bg-white p-3">
              <p className="text-sm">{t('更新已安装，重启后生效。')}</p>
              <div className="mt-2 flex gap-2">
                <button
                  type="button"
                  onClick={() => void restartApp()}
                  className="rounded-xl bg-ink-950 px-3 py-1.5 text-sm font-medium text-white"
                >
                  {errorKind === 'restart' ? t('重试重启') : t('立即重启')}
                </button>
                <button
                  type="button"
                  onClick={postponeRestart}
                  className="rounded-xl border border-paper-200 px-3 py-1.5 text-sm font-medium"
                >
                  {t('稍后')}
                </button>
              </div>
            </div>
          )}
        </div>
      )}

      {status === 'error' && errorKind !== null && (
        // An update service that is not there (not offered yet, or unreachable) is news, not a
        // fault to fix; the steps that did fail stay red.
        <UpdateNotice
          tone={errorKind === 'check' ? 'neutral' : 'error'}
          icon={errorKind === 'check' ? Info : CircleAlert}
          text={t(ERROR_TEXTS[errorKind])}
        />
      )}
    </div>
  );
}
