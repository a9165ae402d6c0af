import { useCallback, useEffect, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import type { WorkspacePreview } from '../../../shell/bridge';
import { PENDING_OPERATIONS_QUERY_KEY } from '../../../shell/navigation/queryKeys';
import {
  createWorkspace,
  getPendingOperations,
  getWorkspaceStatus,
  isDesktopShell,
  openWorkspace,
  pickFolder,
  previewWorkspace,
  rescanWorkspace,
  revealWorkspaceFolder,
  type WorkspaceStatus,
} from '../../workspace';
import { RELOAD_AFTER_SWITCH_MS, pageReload } from '../../../shell/ui/pageReload';
import { errorText } from '../components/settingsText';

export type SwitchDialog = 'closed' | 'choice' | 'create';

export interface SettingsWorkspace {
  status: WorkspaceStatus | null;
  pendingCount: number;
  preview: WorkspacePreview | null;
  busy: boolean;
  success: string | null;
  error: string | null;
  formError: string | null;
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
  dropPreview: () => void;
  confirmOpen: () => Promise<void>;
}

/** The workspace half of Settings: status, the rescan and reveal actions, and switching. */
export function useSettingsWorkspace(open: boolean): SettingsWorkspace {
  const [status, setStatus] = useState<WorkspaceStatus | null>(null);
  const [preview, setPreview] = useState<WorkspacePreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [success, setSuccess] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [formError, setFormError] = useState<string | null>(null);
  const [switchDialog, setSwitchDialog] = useState<SwitchDialog>('closed');
  const [newName, setNewName] = useState('羽笺');
  const [saveLocation, setSaveLocation] = useState<string | null>(null);
  useEffect(() => {
    if (!open) return;
    getWorkspaceStatus().then(
      (next) => setStatus(next),
      (failure: unknown) => setError(errorText(failure)),
    );
  }, [open]);

  // The native status carries no count of queued writes; the queue itself does.
  const pending = useQuery({
    queryKey: [PENDING_OPERATIONS_QUERY_KEY],
    queryFn: getPendingOperations,
    enabled: open && status?.available === true,
  });
  const pendingCount = pending.data?.length ?? status?.pending_count ?? 0;
  const refetchPending = pending.refetch;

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
      setStatus(await rescanWorkspace());
      void refetchPending();
      return '仓库重新扫描完成。';
    });
  }, [runAction, refetchPending]);

  const reveal = useCallback(() => {
    const path = status?.path;
    if (path === null || path === undefined) return;
    runAction(async () => {
      await revealWorkspaceFolder(path);
      return '已在 Finder 中打开仓库。';
    });
  }, [runAction, status]);

  const openSwitch = useCallback(() => {
    setSwitchDialog('choice');
    setFormError(null);
  }, []);
  const enterCreate = useCallback(() => {
    setSwitchDialog('create');
    setFormError(null);
  }, []);
  const backToChoice = useCallback(() => setSwitchDialog('choice'), []);
  const closeSwitch = useCallback(() => setSwitchDialog('closed'), []);

  const chooseSaveLocation = useCallback(async () => {
    if (!isDesktopShell()) {
      setError('请在羽笺桌面应用中选择保存位置。');
      return;
    }
    try {
      const chosen = await pickFolder('选择羽笺仓库的保存位置');
      if (chosen !== null) setSaveLocation(chosen);
    } catch {
      // The dialog itself failed; the location stays as it was and nothing is shown.
    }
  }, []);

  const create = useCallback(async () => {
    const name = newName.trim();
    if (saveLocation === null || name === '') {
      setFormError('请填写仓库名称并选择保存位置。');
      return;
    }
    setBusy(true);
    setFormError(null);
    setError(null);
    setSuccess(null);
    try {
      const created = await createWorkspace(saveLocation, name);
      setStatus(created);
      setSwitchDialog('closed');
      setSuccess(`数据仓库已创建：${created.path ?? ''}`);
      // The page now shows another workspace; start over as opening one does.
      window.setTimeout(() => pageReload.reload(), RELOAD_AFTER_SWITCH_MS);
    } catch (failure: unknown) {
      setFormError(errorText(failure));
    } finally {
      setBusy(false);
    }
  }, [newName, saveLocation]);

  const startOpen = useCallback(async () => {
    if (!isDesktopShell()) {
      setError('浏览器预览环境不能选择本地文件夹，请在羽笺桌面应用中打开仓库。');
      return;
    }
    setBusy(true);
    setError(null);
    setSuccess(null);
    try {
      const folder = await pickFolder('打开已有羽笺数据仓库');
      if (folder === null) return;
      const found = await previewWorkspace(folder);
      setPreview(found);
      setSwitchDialog('closed');
      setFormError(null);
    } catch (failure: unknown) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  }, []);

  const dropPreview = useCallback(() => setPreview(null), []);

  const confirmOpen = useCallback(async () => {
    if (preview === null) return;
    setBusy(true);
    setFormError(null);
    try {
      const opened = await openWorkspace(preview.path);
      setStatus(opened);
      setPreview(null);
      setSuccess('仓库已打开，应用正在重新加载本地索引。');
      window.setTimeout(() => pageReload.reload(), RELOAD_AFTER_SWITCH_MS);
    } catch (failure: unknown) {
      setFormError(errorText(failure));
    } finally {
      setBusy(false);
    }
  }, [preview]);

  return {
    status,
    pendingCount,
    preview,
    busy,
    success,
    error,
    formError,
    switchDialog,
    newName,
    saveLocation,
    setNewName,
    rescan,
    reveal,
    openSwitch,
    enterCreate,
    backToChoice,
    closeSwitch,
    chooseSaveLocation,
    create,
    startOpen,
    dropPreview,
    confirmOpen,
  };
}
