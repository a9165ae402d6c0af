import { useState } from 'react';
import { Database, Folder, LoaderCircle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { WorkspacePreview } from '../../../shell/bridge';
import { languageCodeOf, productName, switchLanguage, type LanguageCode } from '../../../shell/i18n/language';
import { describeError } from '../api/describeError';
import { joinWorkspacePath } from '../api/joinWorkspacePath';
import { SetupStepHeader } from '../components/SetupStepHeader';
import { createWorkspace, isDesktopShell, openWorkspace, pickFolder, previewWorkspace } from '../api/workspaceApi';
import type { WorkspaceStatus } from '../api/workspaceStatus';

export interface WorkspaceSetupScreenProps {
  unavailablePath: string | null;
  connectionError: string | null;
  onComplete: (status: WorkspaceStatus) => void;
  onRetry: () => void;
}

type SetupMode = 'home' | 'create' | 'open';

const DEFAULT_NAMES: ReadonlySet<string> = new Set(['羽笺', 'Quillory']);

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
  const [name, setName] = useState('羽笺');
  const [location, setLocation] = useState<string | null>(null);
  const [preview, setPreview] = useState<WorkspacePreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const trimmedName = name.trim();

  const chooseLanguage = (next: LanguageCode): void => {
    const hadDefaultName = DEFAULT_NAMES.has(name);
    switchLanguage(next);
    if (hadDefaultName) setName(productName(next));
  };

  const chooseLocation = async (): Promise<void> => {
    if (!isDesktopShell()) {
      setError('请在羽笺桌面应用中选择保存位置。');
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
    setError(null);
    try {
      onComplete(await createWorkspace(location, trimmedName));
    } catch (failure: unknown) {
      setError(describeError(failure));
    } finally {
      setBusy(false);
    }
  };

  const chooseExisting = async (): Promise<void> => {
    if (!isDesktopShell()) {
      setError('请在羽笺桌面应用中选择仓库。');
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const folder = await pickFolder('选择已有羽笺仓库');
      if (folder !== null) setPreview(await previewWorkspace(folder));
    } catch (failure: unknown) {
      setError(describeError(failure));
    } finally {
      setBusy(false);
    }
  };

  const openPreviewed = async (): Promise<void> => {
    if (preview === null) return;
    setBusy(true);
    setError(null);
    try {
      onComplete(await openWorkspace(preview.path));
    } catch (failure: unknown) {
      setError(describeError(failure));
    } finally {
      setBusy(false);
    }
  };

  const languageButton = (code: LanguageCode, label: string): JSX.Element => (
    <button
      type="button"
      aria-pressed={language === code}
      className={`rounded-lg border px-3 py-1.5 text-xs font-medium ${
        language === code ? 'border-ink-950 text-ink-950' : 'border-paper-200 text-ink-500'
      }`}
      onClick={() => chooseLanguage(code)}
    >
      {label}
    </button>
  );

  return (
    <div className="flex min-h-screen justify-center px-6 py-12">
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
            <p className="text-[11px] text-ink-400">{t('语言 / Language')}</p>
            <div className="mt-1.5 flex gap-2">
              {languageButton('zh-CN', t('简体中文'))}
              {languageButton('en', 'English')}
            </div>
          </div>
        </div>

        <div className="app-panel mt-8 p-6">
          {unavailablePath !== null && (
            <div className="mb-4 rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-800">
              <span>{t('原仓库暂时不可用：')}</span>
              <span className="break-all">{unavailablePath}</span>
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
              <label className="block">
                <span className="mb-1.5 block text-sm font-medium text-ink-700">{t('仓库名称')}</span>
                <input className="app-input w-full" value={name} onChange={(event) => setName(event.target.value)} />
              </label>
              <div>
                <span className="mb-1.5 block text-sm font-medium text-ink-700">{t('保存位置')}</span>
                <button type="button" className="app-button-secondary w-full !justify-start" onClick={() => void chooseLocation()}>
                  <span className="truncate">{location ?? t('选择本机或 iCloud Drive 文件夹')}</span>
                </button>
              </div>
              {location !== null && trimmedName !== '' && (
                <p className="break-all text-sm text-ink-500">
                  <span>{t('将创建：')}</span>
                  <span>{joinWorkspacePath(location, trimmedName)}</span>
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
            <div role="alert" className="mt-4 rounded-xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-800">
              {error}
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
