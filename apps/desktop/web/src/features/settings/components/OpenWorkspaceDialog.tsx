import { CircleAlert, FolderOpen, LoaderCircle } from 'lucide-react';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { StepError } from '../../../entities/workspace';
import type { SettingsWorkspace } from '../hooks/useSettingsWorkspace';

const PREVIEW_COUNTS: ReadonlyArray<readonly [string, string]> = [
  ['人物：', 'person'],
  ['组织：', 'organization'],
  ['关系：', 'relationship'],
  ['往来：', 'interaction'],
  ['项目：', 'project'],
  ['档案：', 'archive'],
];

export function OpenWorkspaceDialog({ workspace }: { workspace: SettingsWorkspace }): JSX.Element {
  const { preview, busy, formError } = workspace;
  return (
    <FormDialog
      open={preview !== null}
      title="打开数据仓库"
      description="本地缓存将按所选仓库重新建立。"
      onClose={workspace.dropPreview}
      onSubmit={() => void workspace.confirmOpen()}
      submitLabel={
        <>
          <FolderOpen size={16} aria-hidden="true" />
          <span>打开仓库</span>
        </>
      }
      busyLabel={
        <>
          <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
          <span>正在建立索引</span>
        </>
      }
      busy={busy}
      lockWhileBusy
      maxWidthClassName="max-w-xl"
      zIndexClassName="z-[90]"
    >
      {preview !== null && (
        <>
          <p className="break-all text-sm font-medium text-ink-800">{preview.path}</p>
          <div className="grid gap-2 text-sm text-ink-600 sm:grid-cols-2">
            {PREVIEW_COUNTS.map(([label, kind]) => (
              <LabelValue key={kind} label={label} value={preview.counts?.[kind] ?? 0} />
            ))}
          </div>
          <p className="flex items-start gap-2 rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
            <CircleAlert size={16} className="mt-0.5 shrink-0" aria-hidden="true" />
            <span>当前本地数据会被所选仓库替换。未写入当前仓库的本地内容不会自动合并。</span>
          </p>
          {formError !== null && (
            <StepError
              message={formError}
              disabled={busy}
              action={{
                label: '选择其他文件夹',
                run: () => {
                  // Back to the switch dialog, where a failed choice is shown, and pick anew.
                  workspace.dropPreview();
                  workspace.openSwitch();
                  void workspace.startOpen();
                },
              }}
            />
          )}
        </>
      )}
    </FormDialog>
  );
}
