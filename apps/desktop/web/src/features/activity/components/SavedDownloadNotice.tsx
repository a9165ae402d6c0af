import { useEffect, useState } from 'react';
import { revealWorkspaceFolder } from '../../workspace';
import { isDesktopShell, listenNative } from '../../../shell/bridge';
import { RecordText } from '../../../shell/ui/RecordText';

/** The folder part of a saved file's path. */
export function folderOf(path: string): string {
  const slash = path.lastIndexOf('/');
  return slash > 0 ? path.slice(0, slash) : '/';
}

/** The path of the last file the web view saved from the page while the screen is shown. */
export function useSavedDownload(): [string | null, () => void] {
  const [path, setPath] = useState<string | null>(null);
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let stop: (() => void) | null = null;
    let live = true;
    listenNative('download-saved', (payload) => {
      if (typeof payload?.path === 'string' && payload.path !== '') setPath(payload.path);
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
  return [path, () => setPath(null)];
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
          revealWorkspaceFolder(folderOf(path)).catch((failure: unknown) =>
            setFailed(failure instanceof Error && failure.message !== '' ? failure.message : '无法打开文件管理器。'),
          );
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
