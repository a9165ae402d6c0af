import { useState } from 'react';
import { CircleAlert, Database, LoaderCircle, RefreshCw } from 'lucide-react';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { describeError, reconnectWorkspace, type WorkspaceStatus } from '../../../entities/workspace';

export interface DisconnectedNoticeProps {
  status: WorkspaceStatus;
  /** A newer status, after a retry. */
  onStatus: (next: WorkspaceStatus) => void;
  /** Opens the switch to another workspace. */
  onSwitch: () => void;
}

/**
 * Shown over the pages while the open workspace cannot be reached: why, that the program
 * reconnects by itself, and the two ways on (retry now, or switch to another workspace).
 */
export function DisconnectedNotice({ status, onStatus, onSwitch }: DisconnectedNoticeProps): JSX.Element {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const retry = (): void => {
    setBusy(true);
    setFailure(null);
    reconnectWorkspace()
      .then((next) => {
        onStatus(next);
        if (!next.available) setFailure(next.last_error ?? '仓库当前不可用。');
      })
      .catch((error: unknown) => setFailure(describeError(error)))
      .finally(() => setBusy(false));
  };
  const reason = status.last_error;
  return (
    <div
      role="status"
      data-testid="workspace-disconnected"
      className="flex shrink-0 items-start gap-3 border-b border-amber-200 bg-amber-50 px-[18px] py-3 text-sm text-amber-800"
    >
      <CircleAlert size={18} className="mt-0.5 shrink-0" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <p className="font-semibold">仓库已断开连接</p>
        {reason !== null ? (
          <p className="break-all">{reason}</p>
        ) : (
          status.path !== null && <LabelValue className="break-all" label="原仓库暂时不可用：" value={status.path} />
        )}
        <p className="text-xs">文件夹恢复后，羽笺会自动重新连接。</p>
        {failure !== null && failure !== reason && (
          <p role="alert" className="mt-1 break-all text-rose-700">
            {failure}
          </p>
        )}
      </div>
      <div className="flex shrink-0 gap-2">
        <button type="button" className="app-button-secondary h-8 text-xs" disabled={busy} onClick={retry}>
          {busy ? <LoaderCircle size={14} className="animate-spin" aria-hidden="true" /> : <RefreshCw size={14} aria-hidden="true" />}
          <span>{busy ? '正在重新连接…' : '重新连接'}</span>
        </button>
        <button type="button" className="app-button-secondary h-8 text-xs" onClick={onSwitch}>
          <Database size={14} aria-hidden="true" />
          <span>切换仓库</span>
        </button>
      </div>
    </div>
  );
}
