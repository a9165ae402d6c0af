import { useEffect, useRef } from 'react';
import { isDesktopShell, listenNative } from '../../../shell/bridge';
import { getWorkspaceStatus, type WorkspaceStatus } from '../../../entities/workspace';

/**
 * How often the status is read without being told. The native side announces every change of
 * availability; this slow check only catches an announcement the page missed (sent while the
 * listener was being registered, or lost with a reload).
 */
export const WORKSPACE_WATCH_INTERVAL_MS = 30_000;

/**
 * While `enabled`, reads the workspace status whenever the native side says it changed
 * ("workspace-status-changed") and on the slow fallback beat, and hands every status read to
 * `onStatus`. Only the newest read counts: an answer that arrives after a later one is dropped.
 * A failed read changes nothing.
 */
export function useWorkspaceStatusEvents(enabled: boolean, onStatus: (status: WorkspaceStatus) => void): void {
  const notify = useRef(onStatus);
  notify.current = onStatus;
  useEffect(() => {
    if (!enabled) return undefined;
    let stopped = false;
    let asked = 0;
    let answered = 0;
    const check = (): void => {
      asked += 1;
      const serial = asked;
      getWorkspaceStatus().then(
        (status) => {
          if (stopped || serial < answered) return;
          answered = serial;
          notify.current(status);
        },
        () => undefined,
      );
    };
    const timer = window.setInterval(check, WORKSPACE_WATCH_INTERVAL_MS);
    let stopListening: (() => void) | null = null;
    if (isDesktopShell()) {
      listenNative('workspace-status-changed', check).then(
        (stop) => {
          if (stopped) stop();
          else stopListening = stop;
        },
        () => undefined,
      );
    }
    return () => {
      stopped = true;
      window.clearInterval(timer);
      stopListening?.();
    };
  }, [enabled]);
}
