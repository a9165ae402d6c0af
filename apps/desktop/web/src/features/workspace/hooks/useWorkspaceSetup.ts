import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { WorkspacePreview } from '../../../shell/bridge';
import { useUnsavedEditor } from '../../../shell/forms/unsavedEditors';
import { languageCodeOf, switchLanguage, type LanguageCode } from '../../../shell/i18n/language';
import {
  defaultWorkspaceName,
  isDefaultWorkspaceName,
  isTypedWorkspaceName,
  describeError,
  reconnectWorkspace,
  isExistingWorkspaceFailure,
  joinWorkspacePath,
  createWorkspace,
  isDesktopShell,
  openWorkspace,
  pickFolder,
  previewWorkspace,
  type WorkspaceStatus,
} from '../../../entities/workspace';
import { useWorkspaceStatusEvents } from './useWorkspaceStatusEvents';

export type SetupMode = 'home' | 'create' | 'open';

/** What a failed step offers next. */
export type NextStep = 'choose-location' | 'choose-existing' | 'open-instead' | null;

/**
 * The first-run setup: create a workspace or open one, each step's failure and what it offers
 * next, and a reconnection to the remembered workspace while it is unavailable.
 */
export function useWorkspaceSetup(unavailablePath: string | null, onComplete: (status: WorkspaceStatus) => void) {
  const { i18n } = useTranslation();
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
  // A name typed into the create step goes with the window: its close asks first.
  useUnsavedEditor(mode === 'create' && isTypedWorkspaceName(name));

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

  return {
    language,
    mode,
    setMode,
    name,
    setName,
    trimmedName,
    location,
    preview,
    setPreview,
    busy,
    error,
    nextStep,
    reconnecting,
    chooseLanguage,
    reconnect,
    chooseLocation,
    create,
    chooseExisting,
    openInstead,
    openPreviewed,
  };
}

export type WorkspaceSetup = ReturnType<typeof useWorkspaceSetup>;
