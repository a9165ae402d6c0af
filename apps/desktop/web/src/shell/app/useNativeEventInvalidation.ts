import { useEffect } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { isDesktopShell, listenNative } from '../bridge';
import { PENDING_OPERATIONS_QUERY_KEY, queryKeysForDomains } from '../navigation/queryKeys';

/**
 * Refreshes the queries that native changes make stale, for as long as the caller is mounted.
 * Registrations that complete after unmount are ended at once; failed ones are not reported.
 */
export function useNativeEventInvalidation(client: QueryClient): void {
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let active = true;
    const stops: Array<() => void> = [];
    const keep = (stop: () => void): void => {
      if (active) stops.push(stop);
      else stop();
    };
    listenNative('domain-invalidated', (payload) => {
      const domains = Array.isArray(payload?.domains) ? payload.domains : [];
      const keys = queryKeysForDomains(domains);
      void Promise.all(keys.map((key) => client.invalidateQueries({ queryKey: [key] })));
    })
      .then(keep)
      .catch(() => undefined);
    listenNative('persistence-changed', () => {
      void client.invalidateQueries({ queryKey: [PENDING_OPERATIONS_QUERY_KEY] });
    })
      .then(keep)
      .catch(() => undefined);
    return () => {
      active = false;
      for (const stop of stops.splice(0)) stop();
    };
  }, [client]);
}
