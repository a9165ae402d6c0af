import { useEffect } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { MUTATION_RESULT_EVENT } from '../shell/bridge';
import { PENDING_OPERATIONS_QUERY_KEY } from '../shell/navigation/queryKeys';

/**
 * A write that the native side could only queue succeeds like any other, so without this the
 * user would never learn that it has not reached the workspace yet. Shows the envelope's
 * warnings and refreshes the pending-write count.
 */
export function usePendingWriteNotices(client: QueryClient, notify: (message: string) => void): void {
  useEffect(() => {
    const onResult = (event: WindowEventMap[typeof MUTATION_RESULT_EVENT]): void => {
      const envelope = event.detail;
      if (envelope.persistence !== 'pending_workspace') return;
      void client.invalidateQueries({ queryKey: [PENDING_OPERATIONS_QUERY_KEY] });
      const warnings = Array.isArray(envelope.warnings) ? envelope.warnings : [];
      // One notice is enough, the first: a write that waits behind a held write says so
      // before it says that it waits at all.
      const text = warnings
        .map((warning) => (typeof warning?.message === 'string' ? warning.message.trim() : ''))
        .find((message) => message !== '');
      if (text !== undefined) notify(text);
    };
    window.addEventListener(MUTATION_RESULT_EVENT, onResult);
    return () => window.removeEventListener(MUTATION_RESULT_EVENT, onResult);
  }, [client, notify]);
}
