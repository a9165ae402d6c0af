import { Database, Folder } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { productName, type LanguageCode } from '../../../shell/i18n/language';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { StepError, type WorkspaceStatus } from '../../../entities/workspace';
import { CreateWorkspaceStep } from '../components/CreateWorkspaceStep';
import { OpenWorkspaceStep } from '../components/OpenWorkspaceStep';
import { useWorkspaceSetup } from '../hooks/useWorkspaceSetup';

export interface WorkspaceSetupScreenProps {
  unavailablePath: string | null;
  /** Why the remembered workspace cannot be used, as the native status says it. */
  unavailableReason?: string | null;
  connectionError: string | null;
  onComplete: (status: WorkspaceStatus) => void;
  onRetry: () => void;
}

export function WorkspaceSetupScreen({ unavailablePath, unavailableReason = null, connectionError, onComplete, onRetry }: WorkspaceSetupScreenProps): JSX.Element {
  const { t } = useTranslation();
  const setup = useWorkspaceSetup(unavailablePath, onComplete);
  const { language, mode, busy, error, nextStep, reconnecting, chooseLanguage, reconnect, chooseLocation, chooseExisting, openInstead } = setup;

  const nextAction =
    nextStep === 'choose-location'
      ? { label: t('选择其他文件夹'), run: () => void chooseLocation() }
      : nextStep === 'choose-existing'
        ? { label: t('选择其他文件夹'), run: () => void chooseExisting() }
        : nextStep === 'open-instead'
          ? { label: t('改为打开它'), run: () => void openInstead() }
          : null;

  const languageButton = (code: LanguageCode, label: string): JSX.Element => (
    <button
      type="button"
      aria-pressed={language === code}
      className={`theme-choice rounded-lg border px-3 py-1.5 text-xs font-medium ${language === code ? 'is-active' : ''}`}
      onClick={() => chooseLanguage(code)}
    >
      {label}
    </button>
  );

  return (
    <main className="flex min-h-screen justify-center px-6 py-12">
      <div className="w-full max-w-2xl">
        <div className="flex flex-col items-center text-center">
          <img
            src="/app-icon.png"
            alt={productName(language)}
            className="h-24 w-24 select-none rounded-3xl"
            draggable={false}
          />
          <p className="mt-4 text-2xl font-bold">{productName(language)}</p>
          <h1 className="mt-2 text-lg font-semibold text-ink-800">{t('选择你的羽笺仓库')}</h1>
          <p className="mt-1 text-sm text-ink-500">{t('人物、关系和附件都保存在你选择的文件夹中。')}</p>
          <div className="mt-4 rounded-xl border border-paper-200 px-3 py-2">
            <p className="text-xs text-ink-500">{t('语言 / Language')}</p>
            <div className="mt-1.5 flex gap-2">
              {languageButton('zh-CN', t('简体中文'))}
              {languageButton('en', 'English')}
            </div>
          </div>
        </div>

        <div className="app-panel mt-8 p-6">
          {unavailablePath !== null && (
            <div className="mb-4 rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-800" data-testid="unavailable-notice">
              <LabelValue label={t('原仓库暂时不可用：')} value={<span className="break-all">{unavailablePath}</span>} />
              {unavailableReason !== null && (
                <p className="mt-1 break-all" data-testid="unavailable-reason">
                  {unavailableReason}
                </p>
              )}
              <p className="mt-1 text-xs">{t('文件夹恢复后，羽笺会自动重新连接。')}</p>
              <button type="button" className="mt-2 underline" disabled={reconnecting} onClick={() => void reconnect()}>
                {reconnecting ? t('正在重新连接…') : t('重新连接')}
              </button>
            </div>
          )}
          {connectionError !== null && (
            <div className="mb-4 rounded-xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-800">
              <span>{connectionError}</span>{' '}
              <button type="button" className="underline" onClick={onRetry}>
                {t('重新连接')}
              </button>
            </div>
          )}

          {mode === 'home' && (
            <div className="grid gap-4 sm:grid-cols-2">
              <button type="button" className="app-panel flex flex-col items-start gap-2 p-5 text-left" onClick={() => setup.setMode('create')}>
                <Folder size={22} className="text-moss-600" aria-hidden="true" />
                <span className="font-semibold">{t('创建新仓库')}</span>
                <span className="text-sm text-ink-500">{t('选择位置，羽笺自动创建可见文件夹')}</span>
              </button>
              <button
                type="button"
                className="app-panel flex flex-col items-start gap-2 p-5 text-left"
                onClick={() => {
                  setup.setMode('open');
                  void setup.chooseExisting();
                }}
              >
                <Database size={22} className="text-moss-600" aria-hidden="true" />
                <span className="font-semibold">{t('打开已有仓库')}</span>
                <span className="text-sm text-ink-500">{t('使用已有羽笺文件夹并重建本地索引')}</span>
              </button>
            </div>
          )}

          {mode === 'create' && <CreateWorkspaceStep setup={setup} />}

          {mode === 'open' && <OpenWorkspaceStep setup={setup} />}

          {error !== null && (
            <StepError className="mt-4" message={error} action={nextAction} disabled={busy} />
          )}
        </div>
      </div>
    </main>
  );
}
