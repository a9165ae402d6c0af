import { useCallback, useState } from 'react';
import { Database, Folder, LoaderCircle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { WorkspacePreview } from '../../../shell/bridge';
import { languageCodeOf, productName, switchLanguage, type LanguageCode } from '../../../shell/i18n/language';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { TextField } from '../../../shell/ui/TextField';
import {
  defaultWorkspaceName,
  isDefaultWorkspaceName,
  describeError,
  reconnectWorkspace,
  isExistingWorkspaceFailure,
  joinWorkspacePath,
  StepError,
  createWorkspace,
  isDesktopShell,
  openWorkspace,
  pickFolder,
  previewWorkspace,
  type WorkspaceStatus,
} from '../../../entities/workspace';
import { SetupStepHeader } from '../components/SetupStepHeader';
import { useWorkspaceStatusEvents } from '../hooks/useWorkspaceStatusEvents';

export interface WorkspaceSetupScreenProps {
  unavailablePath: string | null;
  connectionError: string | null;
  onComplete: (status: WorkspaceStatus) => void;
  onRetry: () => void;
}

type SetupMode = 'home' | 'create' | 'open';

/** What a failed step offers next. */
type NextStep = 'choose-location' | 'choose-existing' | 'open-instead' | null;

/** Counts shown for a previewed workspace: label and record kind. */
const PREVIEW_COUNTS: ReadonlyArray<readonly [string, string]> = [
  ['人物', 'person'],
  ['关系', 'relationship'],
  ['往来', 'interaction'],
  ['附件', 'archive'],
];

export function WorkspaceSetupScreen({ unavailablePath, connectionError, onComplete, onRetry }: WorkspaceSetupScreenProps): JSX.Element {
  const { t, i18n } = useTranslation();
  const language = languageCodeOf(i18n.language);
  const [mode, setMode] = useState<SetupMode>('home');
  const [name, setName] = useState(() => defaultWorkspaceName(language));
  const [location, setLocation] = useState<string | null>(null);
  const [preview, setPreview] = useState<WorkspacePreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [nextStep, setNextStep] = useState<NextStep>(null);
  const [reconnecting, setReconnecting] = useState(false);
  const trimmedName = name.trim();

  const fail = (failure: unknown, next: NextStep): void => {
    setError(describeError(failure));
    setNextStep(next);
  };
  const clearError = (): void => {
    setError(null);
    setNextStep(null);
  };

  const chooseLanguage = (next: LanguageCode): void => {
    const hadDefaultName = isDefaultWorkspaceName(name);
    switchLanguage(next);
    if (hadDefaultName) setName(defaultWorkspaceName(next));
  };

  // The remembered workspace may come back by itself (a disk mounted, a sync finished): the
  // native side looks for it and says so, and the screen then goes on to the pages.
  const takeStatus = useCallback(
    (status: WorkspaceStatus) => {
      if (status.available) onComplete(status);
    },
    [onComplete],
  );
  useWorkspaceStatusEvents(unavailablePath !== null, takeStatus);

  const reconnect = async (): Promise<void> => {
    setReconnecting(true);
    clearError();
    try {
      const status = await reconnectWorkspace();
      if (status.available) onComplete(status);
      else setError(status.last_error ?? '仓库当前不可用。');
    } catch (failure: unknown) {
      fail(failure, null);
    } finally {
      setReconnecting(false);
    }
  };

  const chooseLocation = async (): Promise<void> => {
    if (!isDesktopShell()) {
      setError('请在羽笺桌面应用中选择保存位置。');
      setNextStep(null);
      return;
    }
    let chosen: string | null;
    try {
      chosen = await pickFolder('选择羽笺仓库的保存位置');
    } catch {
      // The dialog itself failed: nothing was chosen, and there is nothing to show.
      return;
    }
    if (chosen !== null) setLocation(chosen);
  };

  const create = async (): Promise<void> => {
    if (location === null || trimmedName === '') {
      setError('请填写仓库名称并选择保存位置。');
      return;
    }
    setBusy(true);
    clearError();
    try {
      onComplete(await createWorkspace(location, trimmedName));
    } catch (failure: unknown) {
      fail(failure, isExistingWorkspaceFailure(failure) ? 'open-instead' : 'choose-location');
    } finally {
      setBusy(false);
    }
  };

  const chooseExisting = async (): Promise<void> => {
    if (!isDesktopShell()) {
      setError('请在羽笺桌面应用中选择仓库。');
      setNextStep(null);
      return;
    }
    setBusy(true);
    clearError();
    try {
      const folder = await pickFolder('选择已有羽笺仓库');
      if (folder !== null) setPreview(await previewWorkspace(folder));
    } catch (failure: unknown) {
      fail(failure, 'choose-existing');
    } finally {
      setBusy(false);
    }
  };

  /** Creating met a workspace in that very folder: preview it for opening instead. */
  const openInstead = async (): Promise<void> => {
    if (location === null) return;
    setMode('open');
    setPreview(null);
    setBusy(true);
    clearError();
    try {
      setPreview(await previewWorkspace(joinWorkspacePath(location, trimmedName)));
    } catch (failure: unknown) {
      fail(failure, 'choose-existing');
    } finally {
      setBusy(false);
    }
  };

  const openPreviewed = async (): Promise<void> => {
    if (preview === null) return;
    setBusy(true);
    clearError();
    try {
      onComplete(await openWorkspace(preview.path));
    } catch (failure: unknown) {
      fail(failure, 'choose-existing');
    } finally {
      setBusy(false);
    }
  };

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
              <button type="button" className="app-panel flex flex-col items-start gap-2 p-5 text-left" onClick={() => setMode('create')}>
                <Folder size={22} className="text-moss-600" aria-hidden="true" />
                <span className="font-semibold">{t('创建新仓库')}</span>
                <span className="text-sm text-ink-500">{t('选择位置，羽笺自动创建可见文件夹')}</span>
              </button>
              <button
                type="button"
                className="app-panel flex flex-col items-start gap-2 p-5 text-left"
                onClick={() => {
                  setMode('open');
                  void chooseExisting();
                }}
              >
                <Database size={22} className="text-moss-600" aria-hidden="true" />
                <span className="font-semibold">{t('打开已有仓库')}</span>
                <span className="text-sm text-ink-500">{t('使用已有羽笺文件夹并重建本地索引')}</span>
              </button>
            </div>
          )}

          {mode === 'create' && (
            <div className="flex flex-col gap-4">
              <SetupStepHeader title={t('创建新仓库')} backLabel={t('返回')} onBack={() => setMode('home')} />
              <TextField label={t('仓库名称')} value={name} onChange={setName} />
              <div>
                <span className="mb-1.5 block text-sm font-medium text-ink-700">{t('保存位置')}</span>
                <button type="button" className="app-button-secondary w-full !justify-start" onClick={() => void chooseLocation()}>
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
                onClick={() => void create()}
              >
                {busy ? <LoaderCircle size={16} className="animate-spin" aria-hidden="true" /> : <Folder size={16} aria-hidden="true" />}
                <span>{t('创建并进入')}</span>
              </button>
            </div>
          )}

          {mode === 'open' && (
            <div className="flex flex-col gap-4">
              <SetupStepHeader
                title={t('打开已有仓库')}
                backLabel={t('返回')}
                onBack={() => {
                  setPreview(null);
                  setMode('home');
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
                    <button type="button" className="app-button-secondary flex-1" disabled={busy} onClick={() => void chooseExisting()}>
                      {t('重新选择')}
                    </button>
                    <button type="button" className="app-button-primary flex-1" disabled={busy} onClick={() => void openPreviewed()}>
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
          )}

          {error !== null && (
            <StepError className="mt-4" message={error} action={nextAction} disabled={busy} />
          )}
        </div>
      </div>
    </main>
  );
}
