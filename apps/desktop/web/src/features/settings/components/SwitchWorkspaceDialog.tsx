import { ArrowLeft, Database, FolderOpen, LoaderCircle } from 'lucide-react';
import { joinWorkspacePath, StepError, type StepAction } from '../../../entities/workspace';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { Modal } from '../../../shell/ui/Modal';
import { TextField } from '../../../shell/ui/TextField';
import type { SettingsWorkspace } from '../hooks/useSettingsWorkspace';

export function SwitchWorkspaceDialog({ workspace }: { workspace: SettingsWorkspace }): JSX.Element {
  const { switchDialog, busy, newName, saveLocation, formError, nextStep } = workspace;
  const creating = switchDialog === 'create';
  const name = newName.trim();
  const nextAction: StepAction | null =
    nextStep === 'choose-location'
      ? { label: '选择其他文件夹', run: () => void workspace.chooseSaveLocation() }
      : nextStep === 'choose-existing'
        ? { label: '选择其他文件夹', run: () => void workspace.startOpen() }
        : nextStep === 'open-instead'
          ? { label: '改为打开它', run: () => void workspace.openInstead() }
          : null;
  const failure = formError !== null && <StepError message={formError} action={nextAction} disabled={busy} />;
  const close = (): void => {
    if (!busy) workspace.closeSwitch();
  };
  const footer = creating ? (
    <div className="flex justify-end gap-2">
      <button type="button" className="app-button-secondary" disabled={busy} onClick={workspace.backToChoice}>
        取消
      </button>
      <button
        type="button"
        className="app-button-primary"
        disabled={busy || saveLocation === null || name === ''}
        onClick={() => void workspace.create()}
      >
        {busy ? <LoaderCircle size={16} className="animate-spin" aria-hidden="true" /> : <FolderOpen size={16} aria-hidden="true" />}
        <span>创建并切换</span>
      </button>
    </div>
  ) : undefined;
  return (
    <Modal
      open={switchDialog !== 'closed'}
      title={creating ? '创建新仓库' : '切换仓库'}
      description={creating ? '选择保存位置后，羽笺会创建一个新的可见文件夹。' : '创建新仓库，或打开已有羽笺仓库。'}
      onClose={close}
      maxWidthClassName="max-w-xl"
      zIndexClassName="z-[85]"
      footer={footer}
    >
      {creating ? (
        <div className="flex flex-col gap-4">
          <button type="button" className="inline-flex items-center gap-1.5 self-start text-sm text-ink-600" onClick={workspace.backToChoice}>
            <ArrowLeft size={14} aria-hidden="true" />
            <span>返回</span>
          </button>
          <TextField label="仓库名称" value={newName} onChange={workspace.setNewName} />
          <div>
            <span className="mb-1.5 block text-sm font-medium text-ink-700">保存位置</span>
            <button type="button" className="app-button-secondary w-full !justify-start" onClick={() => void workspace.chooseSaveLocation()}>
              <FolderOpen size={16} aria-hidden="true" />
              <span className="truncate">{saveLocation ?? '选择一个文件夹（也可以是同步文件夹）'}</span>
            </button>
          </div>
          {saveLocation !== null && name !== '' && (
            <p className="break-all text-sm text-ink-500">
              <LabelValue label="将创建：" value={joinWorkspacePath(saveLocation, name)} />
            </p>
          )}
          {failure}
        </div>
      ) : (
        <div className="flex flex-col gap-4">
          <div className="grid gap-3 sm:grid-cols-2">
            <button type="button" className="app-panel flex flex-col items-start gap-1.5 p-4 text-left" onClick={workspace.enterCreate}>
              <FolderOpen size={20} className="text-moss-600" aria-hidden="true" />
              <span className="font-semibold">创建新仓库</span>
              <span className="text-sm text-ink-500">选择名称与保存位置</span>
            </button>
            <button type="button" className="app-panel flex flex-col items-start gap-1.5 p-4 text-left" onClick={() => void workspace.startOpen()}>
              <Database size={20} className="text-moss-600" aria-hidden="true" />
              <span className="font-semibold">打开已有仓库</span>
              <span className="text-sm text-ink-500">选择羽笺文件夹</span>
            </button>
          </div>
          {failure}
        </div>
      )}
    </Modal>
  );
}
