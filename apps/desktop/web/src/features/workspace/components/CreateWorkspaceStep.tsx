import { Folder, LoaderCircle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { joinWorkspacePath } from '../../../entities/workspace';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { TextField } from '../../../shell/ui/TextField';
import type { WorkspaceSetup } from '../hooks/useWorkspaceSetup';
import { SetupStepHeader } from './SetupStepHeader';

/** The name and the place of a new workspace, and the folder they make. */
export function CreateWorkspaceStep({ setup }: { setup: WorkspaceSetup }): JSX.Element {
  const { t } = useTranslation();
  const { name, trimmedName, location, busy } = setup;
  return (
    <div className="flex flex-col gap-4">
      <SetupStepHeader title={t('创建新仓库')} backLabel={t('返回')} onBack={() => setup.setMode('home')} />
      <TextField label={t('仓库名称')} value={name} onChange={setup.setName} />
      <div>
        <span className="mb-1.5 block text-sm font-medium text-ink-700">{t('保存位置')}</span>
        <button type="button" className="app-button-secondary w-full !justify-start" onClick={() => void setup.chooseLocation()}>
          <span className="truncate">{location ?? t('选择一个文件夹（也可以是同步文件夹）')}</span>
        </button>
      </div>
      {location !== null && trimmedName !== '' && (
        <p className="break-all text-sm text-ink-500">
          <LabelValue label={t('将创建：')} value={joinWorkspacePath(location, trimmedName)} />
        </p>
      )}
      <button
        type="button"
        className="app-button-primary"
        disabled={busy || location === null || trimmedName === ''}
        onClick={() => void setup.create()}
      >
        {busy ? <LoaderCircle size={16} className="animate-spin" aria-hidden="true" /> : <Folder size={16} aria-hidden="true" />}
        <span>{t('创建并进入')}</span>
      </button>
    </div>
  );
}
