import { Database, LoaderCircle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { WorkspaceSetup } from '../hooks/useWorkspaceSetup';
import { SetupStepHeader } from './SetupStepHeader';

/** Counts shown for a previewed workspace: label and record kind. */
const PREVIEW_COUNTS: ReadonlyArray<readonly [string, string]> = [
  ['人物', 'person'],
  ['关系', 'relationship'],
  ['往来', 'interaction'],
  ['附件', 'archive'],
];

/** The chosen workspace's folder and counts, before it is opened and its index rebuilt. */
export function OpenWorkspaceStep({ setup }: { setup: WorkspaceSetup }): JSX.Element {
  const { t } = useTranslation();
  const { busy, preview } = setup;
  return (
    <div className="flex flex-col gap-4">
      <SetupStepHeader
        title={t('打开已有仓库')}
        backLabel={t('返回')}
        onBack={() => {
          setup.setPreview(null);
          setup.setMode('home');
        }}
      />
      {busy && preview === null && (
        <p className="flex items-center gap-2 text-sm text-ink-500">
          <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
          <span>{t('正在读取仓库')}</span>
        </p>
      )}
      {preview !== null && (
        <>
          <div className="rounded-xl border border-paper-200 bg-paper-50 p-4">
            <p className="truncate text-sm font-medium text-ink-800" title={preview.path}>
              {preview.path}
            </p>
            <div className="mt-3 grid grid-cols-2 gap-2 text-sm text-ink-600 sm:grid-cols-4">
              {PREVIEW_COUNTS.map(([label, kind]) => (
                <span key={kind} data-count={kind}>
                  <span>{t(label)}</span> <span>{preview.counts?.[kind] ?? 0}</span>
                </span>
              ))}
            </div>
          </div>
          <div className="flex gap-3">
            <button type="button" className="app-button-secondary flex-1" disabled={busy} onClick={() => void setup.chooseExisting()}>
              {t('重新选择')}
            </button>
            <button type="button" className="app-button-primary flex-1" disabled={busy} onClick={() => void setup.openPreviewed()}>
              {busy ? (
                <>
                  <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
                  <span>{t('正在重建索引…')}</span>
                </>
              ) : (
                <>
                  <Database size={16} aria-hidden="true" />
                  <span>{t('打开仓库')}</span>
                </>
              )}
            </button>
          </div>
        </>
      )}
    </div>
  );
}
