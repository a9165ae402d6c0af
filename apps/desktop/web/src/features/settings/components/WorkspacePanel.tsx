import { Database, ExternalLink, RefreshCw } from 'lucide-react';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { formatLastSync } from './settingsText';
import { PendingWritesList } from './PendingWritesList';
import type { SettingsWorkspace } from '../hooks/useSettingsWorkspace';

export function WorkspacePanel({ workspace }: { workspace: SettingsWorkspace }): JSX.Element {
  const { status, busy, pendingCount, lastSyncAt, success, error } = workspace;
  const available = status?.available === true;
  const path = status?.path ?? null;
  return (
    <section className="settings-surface p-4">
      <h3 className="flex items-center gap-2 text-sm font-semibold">
        <Database size={16} aria-hidden="true" />
        <span>数据仓库</span>
      </h3>
      <p className="mt-2 text-sm text-ink-500">
        人物、关系和附件以通用文件保存在所选文件夹中。可以是任何文件夹，也可以是同步客户端保管的文件夹。
      </p>
      <div className="mt-3 rounded-xl border border-paper-200 bg-paper-50 p-3">
        <div className="flex items-start justify-between gap-3">
          <div className="min-w-0">
            <p className="text-xs text-ink-400">当前路径</p>
            <p className="truncate text-sm font-medium text-ink-800" title={path ?? undefined} data-testid="workspace-path">
              {path ?? '尚未设置'}
            </p>
          </div>
          {available ? (
            <span className="shrink-0 rounded-full bg-emerald-50 px-2.5 py-0.5 text-xs font-medium text-emerald-700">已连接</span>
          ) : (
            <span className="shrink-0 rounded-full bg-paper-150 px-2.5 py-0.5 text-xs font-medium text-ink-500">未连接</span>
          )}
        </div>
        <div className="mt-2 flex flex-wrap items-center gap-x-4 gap-y-1 text-xs text-ink-500">
          <LabelValue testId="pending-count" label="待写入：" value={pendingCount} />
          <LabelValue testId="last-sync" label="最近同步：" value={formatLastSync(lastSyncAt)} />
          <button
            type="button"
            title="重新扫描仓库"
            className="app-button-ghost h-7 w-7 !p-0"
            disabled={busy || !available}
            onClick={workspace.rescan}
          >
            <RefreshCw size={13} aria-hidden="true" />
          </button>
        </div>
        {status?.last_error !== null && status?.last_error !== undefined && (
          <p className="mt-2 text-xs text-rose-700">{status.last_error}</p>
        )}
        {status?.configured === true && <PendingWritesList />}
      </div>
      <div className="mt-3 flex flex-col gap-2 sm:flex-row">
        <button
          type="button"
          className="app-button-secondary flex-1"
          disabled={busy || path === null || !available}
          onClick={workspace.reveal}
        >
          <ExternalLink size={16} aria-hidden="true" />
          <span>在文件管理器中显示</span>
        </button>
        <button type="button" className="app-button-secondary flex-1" disabled={busy} onClick={workspace.openSwitch}>
          <Database size={16} aria-hidden="true" />
          <span>切换仓库</span>
        </button>
      </div>
      {success !== null && (
        <p role="status" className="notice-success mt-3 rounded-xl border px-3 py-2 text-sm">
          {success}
        </p>
      )}
      {error !== null && (
        <div className="mt-3">
          <FormMessage text={error} />
        </div>
      )}
    </section>
  );
}
