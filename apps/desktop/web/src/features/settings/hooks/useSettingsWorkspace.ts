import { useCallback, useEffect, useRef, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import type { WorkspacePreview } from '../../../shell/bridge';
import { useUnsavedEditor } from '../../../shell/forms/unsavedEditors';
import type { LanguageCode } from '../../../shell/i18n/language';
import { PENDING_OPERATIONS_QUERY_KEY } from '../../../shell/navigation/queryKeys';
import { RELOAD_AFTER_SWITCH_MS, pageReload } from '../../../shell/ui/pageReload';
import {
  createWorkspace,
  defaultWorkspaceName,
  getPendingOperations,
  getWorkspaceStatus,
  isDefaultWorkspaceName,
  isDesktopShell,
  isTypedWorkspaceName,
  isExistingWorkspaceFailure,
  joinWorkspacePath,
  openWorkspace,
  pickFolder,
  previewWorkspace,
  rescanWorkspace,
  revealWorkspaceFolder,
  type WorkspaceStatus,
} from '../../../entities/workspace';
import { errorText } from '../../../shell/ui/errorText';

export type SwitchDialog = 'closed' | 'choice' | 'create';

/** What a failed step inside the switch or open dialog offers next. */
export type NextStep = 'choose-location' | 'choose-existing' | 'open-instead' | null;

export interface SettingsWorkspace {
  status: WorkspaceStatus | null;
  pendingCount: number;
  /** When the workspace was last read in full, as the native status or this page knows it. */
  lastSyncAt: string | null;
  preview: WorkspacePreview | null;
  busy: boolean;
  success: string | null;
  error: string | null;
  formError: string | null;
  nextStep: NextStep;
  switchDialog: SwitchDialog;
  newName: string;
  saveLocation: string | null;
  setNewName: (name: string) => void;
  rescan: () => void;
  reveal: () => void;
  openSwitch: () => void;
  enterCreate: () => void;
  backToChoice: () => void;
  closeSwitch: () => void;
  chooseSaveLocation: () => Promise<void>;
  create: () => Promise<void>;
  startOpen: () => Promise<void>;
  openInstead: () => Promise<void>;
  dropPreview: () => void;
  confirmOpen: () => Promise<void>;
}

export interface SettingsWorkspaceOptions {
  open: boolean;
  language: LanguageCode;
  /** The status the main view keeps watching; replaces the shown one whenever it changes. */
  liveStatus?: WorkspaceStatus | null;
}

/** The workspace half of Settings: status, the rescan and reveal actions, and switching. */
export function useSettingsWorkspace({ open, language, liveStatus = null }: SettingsWorkspaceOptions): SettingsWorkspace {
  const [status, setStatus] = useState<WorkspaceStatus | null>(null);
  const [lastSyncAt, setLastSyncAt] = useState<string | null>(null);
  const [preview, setPreview] = useState<WorkspacePreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [success, setSuccess] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [formError, setFormError] = useState<string | null>(null);
  const [nextStep, setNextStep] = useState<NextStep>(null);
  const [switchDialog, setSwitchDialog] = useState<SwitchDialog>('closed');
  const [newName, setNewName] = useState(() => defaultWorkspaceName(language));
  const [saveLocation, setSaveLocation] = useState<string | null>(null);
  // The name stays while the dialogs close and open again; the window's close would lose a
  // typed one, so it asks first while the create form shows it.
  useUnsavedEditor(open && switchDialog === 'create' && isTypedWorkspaceName(newName));

  useEffect(() => {
    if (!open) return;
    getWorkspaceStatus().then(
      (next) => setStatus(next),
      (failure: unknown) => setError(errorText(failure)),
    );
  }, [open]);

  useEffect(() => {
    if (liveStatus !== null) setStatus(liveStatus);
  }, [liveStatus]);

  // Messages belong to the visit in which they arose; a closed dialog starts clean next time.
  const wasOpen = useRef(open);
  useEffect(() => {
    if (wasOpen.current && !open) {
      setSuccess(null);
      setError(null);
      setFormError(null);
      setNextStep(null);
    }
    wasOpen.current = open;
  }, [open]);

  // A name nobody has typed follows the language, as on the setup screen.
  useEffect(() => {
    setNewName((current) => (isDefaultWorkspaceName(current) ? defaultWorkspaceName(language) : current));
  }, [language]);

  // The native status carries no count of queued writes; the queue itself does. Writes are
  // queued exactly while the workspace cannot be reached, so the count is read then too.
  const pending = useQuery({
    queryKey: [PENDING_OPERATIONS_QUERY_KEY],
    queryFn: getPendingOperations,
    enabled: open && status?.configured === true,
    staleTime: 0,
  });
  const refetchPending = pending.refetch;
  useEffect(() => {
    if (open && status?.configured === true) void refetchPending();
  }, [open, status?.configured, status?.available, refetchPending]);
  const pendingCount = pending.data?.length ?? status?.pending_count ?? 0;

  // A step's failure and what it offers next come and go together.
  const showFormError = useCallback((text: string | null, next: NextStep = null) => {
    setFormError(text);
    setNextStep(next);
  }, []);
  const formFailure = useCallback((failure: unknown, next: NextStep) => showFormError(errorText(failure), next), [showFormError]);

  const runAction = useCallback((action: () => Promise<string>) => {
    setBusy(true);
    setError(null);
    setSuccess(null);
    action()
      .then((text) => setSuccess(text))
      .catch((failure: unknown) => setError(errorText(failure)))
      .finally(() => setBusy(false));
  }, []);

  const rescan = useCallback(() => {
    runAction(async () => {
      const next = await rescanWorkspace();
      setStatus(next);
      void refetchPending();
      // A workspace that has gone away answers with its unavailable status, which is no success.
      if (!next.available) throw new Error(next.last_error ?? '仓库当前不可用。');
      setLastSyncAt(new Date().toISOString());
      return '仓库重新扫描完成。';
    });
  }, [runAction, refetchPending]);

  const reveal = useCallback(() => {
    const path = status?.path;
    if (path === null || path === undefined) return;
    runAction(async () => {
      await revealWorkspaceFolder(path);
      return '已在文件管理器中打开仓库。';
    });
  }, [runAction, status]);

  // The choice and the create step each start without the other's failure.
  const openSwitch = useCallback(() => {
    setSwitchDialog('choice');
    showFormError(null);
  }, [showFormError]);
  const enterCreate = useCallback(() => {
    setSwitchDialog('create');
    showFormError(null);
  }, [showFormError]);
  const closeSwitch = useCallback(() => setSwitchDialog('closed'), []);

  const chooseSaveLocation = useCallback(async () => {
    if (!isDesktopShell()) {
      // Said where the person looks: in the dialog that asked for the folder.
      showFormError('请在羽笺桌面应用中选择保存位置。');
      return;
    }
    try {
      const chosen = await pickFolder('选择羽笺仓库的保存位置');
      if (chosen !== null) {
        setSaveLocation(chosen);
        showFormError(null);
      }
    } catch {
      // The dialog itself failed; the location stays as it was and nothing is shown.
    }
  }, [showFormError]);

  const create = useCallback(async () => {
    const name = newName.trim();
    if (saveLocation === null || name === '') {
      showFormError('请填写仓库名称并选择保存位置。');
      return;
    }
    setBusy(true);
    showFormError(null);
    setError(null);
    setSuccess(null);
    try {
      const created = await createWorkspace(saveLocation, name);
      setStatus(created);
      setLastSyncAt(new Date().toISOString());
      setSwitchDialog('closed');
      setSuccess(`数据仓库已创建：${created.path ?? ''}`);
      // The page now shows another workspace; start over as opening one does.
      window.setTimeout(() => pageReload.reload(), RELOAD_AFTER_SWITCH_MS);
    } catch (failure: unknown) {
      formFailure(failure, isExistingWorkspaceFailure(failure) ? 'open-instead' : 'choose-location');
    } finally {
      setBusy(false);
    }
  }, [newName, saveLocation, formFailure, showFormError]);

  const previewFolder = useCallback(
    async (folder: string) => {
      const found = await previewWorkspace(folder);
      setPreview(found);
      setSwitchDialog('closed');
      showFormError(null);
    },
    [showFormError],
  );

  const startOpen = useCallback(async () => {
    if (!isDesktopShell()) {
      showFormError('浏览器预览环境不能选择本地文件夹，请在羽笺桌面应用中打开仓库。');
      return;
    }
    setBusy(true);
    setError(null);
    setSuccess(null);
    showFormError(null);
    try {
      const folder = await pickFolder('打开已有羽笺数据仓库');
      if (folder === null) return;
      await previewFolder(folder);
    } catch (failure: unknown) {
      formFailure(failure, 'choose-existing');
    } finally {
      setBusy(false);
    }
  }, [previewFolder, formFailure, showFormError]);

  /** Creating met a workspace in that very folder: offer to open it instead. */
  const openInstead = useCallback(async () => {
    if (saveLocation === null) return;
    setBusy(true);
    showFormError(null);
    try {
      await previewFolder(joinWorkspacePath(saveLocation, newName.trim()));
    } catch (failure: unknown) {
      formFailure(failure, 'choose-existing');
    } finally {
      setBusy(false);
    }
  }, [saveLocation, newName, previewFolder, formFailure, showFormError]);

  const dropPreview = useCallback(() => {
    setPreview(null);
    showFormError(null);
  }, [showFormError]);

  const confirmOpen = useCallback(async () => {
    if (preview === null) return;
    setBusy(true);
    showFormError(null);
    try {
      const opened = await openWorkspace(preview.path);
      setStatus(opened);
      setLastSyncAt(new Date().toISOString());
      setPreview(null);
      setSuccess('仓库已打开，应用正在重新加载本地索引。');
      window.setTimeout(() => pageReload.reload(), RELOAD_AFTER_SWITCH_MS);
    } catch (failure: unknown) {
      formFailure(failure, 'choose-existing');
    } finally {
      setBusy(false);
    }
  }, [preview, formFailure, showFormError]);

  return {
    status,
    pendingCount,
    lastSyncAt: status?.last_sync_at ?? lastSyncAt,
    preview,
    busy,
    success,
    error,
    formError,
    nextStep,
    switchDialog,
    newName,
    saveLocation,
    setNewName,
    rescan,
    reveal,
    openSwitch,
    enterCreate,
    backToChoice: openSwitch,
    closeSwitch,
    chooseSaveLocation,
    create,
    startOpen,
    openInstead,
    dropPreview,
    confirmOpen,
  };
}
