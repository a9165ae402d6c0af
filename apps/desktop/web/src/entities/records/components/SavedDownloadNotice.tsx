import { useCallback, useEffect, useRef, useState } from 'react';
import { revealWorkspaceFolder } from '../../workspace';
import { isDesktopShell, listenNative } from '../../../shell/bridge';
import { RecordText } from '../../../shell/ui/RecordText';
import { errorText } from '../../../shell/ui/errorText';

/** The folder part of a saved file's path. */
export function folderOf(path: string): string {
  const slash = path.lastIndexOf('/');
  return slash > 0 ? path.slice(0, slash) : '/';
}

const ANSWER_WITHIN_MS = 60_000;

export interface SavedDownload {
  /** Where the last download this screen asked for was written, or null. */
  path: string | null;
  clear: () => void;
  /** Called when the screen starts a download: the next saved file is its own. */
  expect: () => void;
}

/**
 * The path of the file the web view saved for a download this screen started; a download
 * another screen started (a card's QR code) is not this screen's to report.
 */
export function useSavedDownload(): SavedDownload {
  const [path, setPath] = useState<string | null>(null);
  const expectedAt = useRef<number | null>(null);
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let stop: (() => void) | null = null;
    let live = true;
    listenNative('download-saved', (payload) => {
      const since = expectedAt.current;
      if (since === null || Date.now() - since > ANSWER_WITHIN_MS) return;
      if (typeof payload?.path !== 'string' || payload.path === '') return;
      expectedAt.current = null;
      setPath(payload.path);
    })
      .then((end) => {
        if (live) stop = end;
        else end();
      })
      .catch(() => undefined);
    return () => {
      live = false;
      stop?.();
    };
  }, []);
  const clear = useCallback(() => setPath(null), []);
  const expect = useCallback(() => {
    expectedAt.current = Date.now();
  }, []);
  return { path, clear, expect };
}

/** Where a downloaded file went, with a way to show its folder. */
export function SavedDownloadNotice({ path, onClose }: { path: string | null; onClose: () => void }): JSX.Element | null {
  const [failed, setFailed] = useState('');
  if (path === null) return null;
  return (
    <div role="status" className="flex flex-wrap items-center gap-2 rounded-2xl border border-moss-200 bg-moss-50 px-4 py-3 text-sm text-moss-800" data-testid="download-saved">
      <span>已保存到下载文件夹：</span>
      <RecordText className="break-all font-mono text-xs" text={path} />
      <button
        type="button"
        className="app-button-secondary !h-8 text-xs"
        onClick={() => {
          setFailed('');
          revealWorkspaceFolder(folderOf(path)).catch((failure: unknown) => setFailed(errorText(failure, '无法打开文件管理器。')));
        }}
      >
        在文件管理器中显示
      </button>
      <button type="button" className="app-button-ghost !h-8 text-xs" onClick={onClose}>
        关闭
      </button>
      {failed !== '' && <span className="text-rose-700">{failed}</span>}
    </div>
  );
}
