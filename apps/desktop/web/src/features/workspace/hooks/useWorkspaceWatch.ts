import { useCallback, useRef } from 'react';
import type { WorkspaceStatus } from '../../../entities/workspace';
import { useWorkspaceStatusEvents } from './useWorkspaceStatusEvents';

export { WORKSPACE_WATCH_INTERVAL_MS } from './useWorkspaceStatusEvents';

/**
 * Keeps a status up to date while `enabled`, so that a workspace folder that vanishes (deleted,
 * unmounted) shows as disconnected, and one that comes back shows as connected again. Only a
 * status that differs in availability, error or path is handed on.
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
  const take = useCallback((next: WorkspaceStatus) => {
    const before = latest.current;
    if (before === null || before.available !== next.available || before.last_error !== next.last_error || before.path !== next.path) {
      notify.current(next);
    }
  }, []);
  useWorkspaceStatusEvents(enabled, take);
}
