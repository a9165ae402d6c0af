import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { InteractionEditor, ReminderEditor } from '../entities/records';
import { OnboardingDialog, ShortcutHint, useOnboarding } from '../features/onboarding';
import { SettingsDialog } from '../features/settings';
import { UpdatePanel } from '../features/update';
import { ConnectingScreen, DisconnectedNotice, useWorkspaceWatch, WorkspaceSetupScreen } from '../features/workspace';
import { getWorkspaceStatus, type WorkspaceStatus } from '../entities/workspace';
import { OPEN_SETTINGS_EVENT } from '../shell/bridge';
import { AppLayout } from '../shell/layout/AppLayout';
import { ContextMenu, type ContextMenuItem } from '../shell/layout/ContextMenu';
import { RouteOutlet } from '../shell/layout/RouteOutlet';
import { buildShortcutMap } from '../shell/shortcuts/shortcutMap';
import { useKeyboardShortcuts } from '../shell/shortcuts/useKeyboardShortcuts';
import { Toast } from '../shell/toast/Toast';
import { useToast } from '../shell/toast/useToast';
import { errorText } from '../shell/ui/errorText';
import { hasOpenModal } from '../shell/ui/modalStack';
import { AppErrorBoundary } from './AppErrorBoundary';
import { useNavigationStore } from '../shell/navigation/navigationStore';
import { openAddress } from '../shell/navigation/openAddress';
import { ROUTE_PAGES } from './routePages';
import { useRouteSync } from '../shell/navigation/routeSync';
import { ROUTE_KEYS, type RouteKey } from '../shell/navigation/routeKeys';
import { useRuntimeStatusStore } from './runtimeStatusStore';
import { useNativeEventInvalidation } from './useNativeEventInvalidation';
import { usePendingWriteNotices } from './usePendingWriteNotices';
import { useWindowTitle } from './useWindowTitle';

interface ContextMenuSlot {
  x: number;
  y: number;
  items: ContextMenuItem[];
}

/**
 * The top bar's search field; on a page without one, the page's own (the graph's, or any search
 * box the page shows). Nothing while a dialog is open: the field would sit behind it.
 */
function focusSearchField(): void {
  if (hasOpenModal()) return;
  const target =
    document.querySelector<HTMLElement>('[data-global-search]') ??
    document.querySelector<HTMLElement>('[data-graph-search]') ??
    document.querySelector<HTMLElement>('main input[type="search"]');
  target?.focus();
}

export function App(): JSX.Element {
  const client = useQueryClient();
  const activeRoute = useNavigationStore((state) => state.activeRoute);
  const searchQuery = useNavigationStore((state) => state.searchQuery);
  const setSearchQuery = useNavigationStore((state) => state.setSearchQuery);
  const setRuntimeStatus = useRuntimeStatusStore((state) => state.setRuntimeStatus);
  const [status, setStatus] = useState<WorkspaceStatus | null>(null);
  const [statusError, setStatusError] = useState<string | null>(null);
  // Once the main view has been shown it stays: a workspace that goes away later shows as
  // disconnected over the pages instead of throwing the person back to the setup screen.
  const [entered, setEntered] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [switchRequest, setSwitchRequest] = useState(0);
  const [quickRecordOpen, setQuickRecordOpen] = useState(false);
  const [reminderOpen, setReminderOpen] = useState(false);
  const [contextMenu, setContextMenu] = useState<ContextMenuSlot | null>(null);
  const { toast, clearToast, showToast } = useToast();
  const onboarding = useOnboarding();

  const readStatus = useCallback(() => {
    setStatusError(null);
    getWorkspaceStatus().then(
      (next) => setStatus(next),
      (failure: unknown) => setStatusError(errorText(failure, '无法读取数据仓库状态。')),
    );
  }, []);

  useEffect(() => {
    setRuntimeStatus('connected');
    readStatus();
  }, [readStatus, setRuntimeStatus]);

  useEffect(() => {
    if (status?.available === true) setEntered(true);
  }, [status]);

  const takeStatus = useCallback(
    (next: WorkspaceStatus) => {
      setStatus((before) => {
        // Back after an absence: what the pages read meanwhile may be stale.
        if (before !== null && !before.available && next.available) void client.invalidateQueries();
        return next;
      });
      setRuntimeStatus(next.available ? 'connected' : 'disconnected');
    },
    [client, setRuntimeStatus],
  );
  useWorkspaceWatch(entered, status, takeStatus);

  const openSwitch = useCallback(() => {
    setSettingsOpen(true);
    setSwitchRequest((count) => count + 1);
  }, []);

  useRouteSync();
  useWindowTitle();
  useNativeEventInvalidation(client);
  const showPendingWarning = useCallback((message: string) => showToast(message, 'warning'), [showToast]);
  usePendingWriteNotices(client, showPendingWarning);

  useEffect(() => {
    const open = (): void => setSettingsOpen(true);
    window.addEventListener(OPEN_SETTINGS_EVENT, open);
    return () => window.removeEventListener(OPEN_SETTINGS_EVENT, open);
  }, []);

  const navigate = useCallback((route: RouteKey) => openAddress(`/${route}`), []);

  const shortcuts = useMemo(
    () =>
      buildShortcutMap({
        onNewPerson: () => openAddress('/persons?new=true'),
        onNewInteraction: () => setQuickRecordOpen(true),
        onNewReminder: () => setReminderOpen(true),
        onSearch: focusSearchField,
        // Open dialogs answer Escape themselves, the topmost one alone; a second dialog must not
        // vanish together with the one the user meant to close.
        onEscape: () => {
          if (!hasOpenModal()) setContextMenu(null);
        },
        onNavigate: navigate,
      }),
    [navigate],
  );
  useKeyboardShortcuts(shortcuts);

  const completeSetup = useCallback((next: WorkspaceStatus) => {
    setStatus(next);
    setStatusError(null);
    openAddress('/today', { replace: true });
  }, []);

  const returnToday = useCallback(() => openAddress('/today'), []);

  const pages = useMemo(() => {
    const result: Partial<Record<RouteKey, ReactNode>> = {};
    for (const key of ROUTE_KEYS) {
      result[key] = (
        <AppErrorBoundary resetKey={key} onReturnToday={returnToday}>
          {ROUTE_PAGES[key]()}
        </AppErrorBoundary>
      );
    }
    return result;
  }, [returnToday]);

  if (status === null && statusError === null) return <ConnectingScreen />;
  if (status === null || (!status.available && !entered)) {
    return (
      <WorkspaceSetupScreen
        unavailablePath={status !== null && status.configured ? status.path : null}
        unavailableReason={status !== null && status.configured ? status.last_error : null}
        connectionError={statusError}
        onComplete={completeSetup}
        onRetry={readStatus}
      />
    );
  }

  return (
    <AppLayout
      activeRoute={activeRoute}
      onNavigate={navigate}
      searchQuery={searchQuery}
      onSearchChange={setSearchQuery}
      onOpenSettings={() => setSettingsOpen(true)}
      onQuickRecord={() => setQuickRecordOpen(true)}
      notice={status.available ? null : <DisconnectedNotice status={status} onStatus={takeStatus} onSwitch={openSwitch} />}
    >
      <Toast toast={toast} onClose={clearToast} />
      <ShortcutHint />
      <ContextMenu
        open={contextMenu !== null}
        x={contextMenu?.x ?? 0}
        y={contextMenu?.y ?? 0}
        items={contextMenu?.items ?? []}
        onClose={() => setContextMenu(null)}
      />
      <RouteOutlet activeRoute={activeRoute} pages={pages} />
      <SettingsDialog
        open={settingsOpen}
        onClose={() => setSettingsOpen(false)}
        liveStatus={status}
        switchRequest={switchRequest}
        updatePanel={(onBusyChange) => <UpdatePanel onBusyChange={onBusyChange} />}
      />
      <InteractionEditor
        open={quickRecordOpen}
        onClose={() => setQuickRecordOpen(false)}
        onSuccess={(_saved, message) => {
          setQuickRecordOpen(false);
          showToast(message);
        }}
        onError={(message) => showToast(message, 'error')}
      />
      <ReminderEditor
        open={reminderOpen}
        onClose={() => setReminderOpen(false)}
        onSuccess={(_saved, message) => {
          setReminderOpen(false);
          showToast(message);
        }}
        onError={(message) => showToast(message, 'error')}
      />
      <OnboardingDialog
        open={status.available && onboarding.open}
        steps={onboarding.steps}
        currentStep={onboarding.currentStep}
        onNext={onboarding.completeStep}
        onDismiss={onboarding.dismissOnboarding}
        onNavigate={navigate}
      />
    </AppLayout>
  );
}
