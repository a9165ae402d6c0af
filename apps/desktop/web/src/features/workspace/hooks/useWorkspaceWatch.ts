import { useEffect, useRef } from 'react';
import { getWorkspaceStatus } from '../api/workspaceApi';
import type { WorkspaceStatus } from '../api/workspaceStatus';

/** How often the page asks whether the open workspace is still there. */
export const WORKSPACE_WATCH_INTERVAL_MS = 3_000;

/**
 * Keeps a status up to date while `enabled`: asks the native side every few seconds, so that a
 * workspace folder that vanishes (deleted, unmounted) shows as disconnected, and one that comes
 * back shows as connected again. A failed read changes nothing.
 */
export function useWorkspaceWatch(
  enabled: boolean,
  initial: WorkspaceStatus | null,
  onChange: (next: WorkspaceStatus) => void,
): void {
  const latest = useRef(initial);
  latest.current = initial;
  const notify = useRef(onChange);
  notify.current = onChange;
  useEffect(() => {
    if (!enabled) return undefined;
    let stopped = false;
    const timer = window.setInterval(() => {
      getWorkspaceStatus().then(
        (next) => {
          if (stopped) return;
          const before = latest.current;
          if (before === null || before.available !== next.available || before.last_error !== next.last_error || before.path !== next.path) {
            notify.current(next);
          }
        },
        () => undefined,
      );
    }, WORKSPACE_WATCH_INTERVAL_MS);
    return () => {
      stopped = true;
      window.clearInterval(timer);
    };
  }, [enabled]);
}
