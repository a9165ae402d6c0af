import { useEffect } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { isDesktopShell, listenNative } from '../shell/bridge';
import { PENDING_OPERATIONS_QUERY_KEY, queryKeysForDomains } from '../shell/navigation/queryKeys';
import { dependsOnDomain } from '../shell/query/domainKeys';
import { onDomainChange } from '../shell/query/domainChanges';
import { INVALIDATION_SPACING_MS, createInvalidationBatcher } from '../shell/query/invalidationBatcher';

/** Reads again every query whose answer is made of one of the changed record kinds. */
export function invalidateDomains(client: QueryClient, domains: readonly string[]): Promise<void> {
  return client.invalidateQueries({
    predicate: (query) => domains.some((domain) => dependsOnDomain(query.queryKey, domain)),
  });
}

/**
 * Refreshes the queries that changes make stale, for as long as the caller is mounted: the
 * native side's "domain-invalidated" (another program, a sync, a replayed write), gathered in
 * batches, and the page's own writes, at once. Registrations that complete after unmount are
 * ended at once; failed ones are not reported.
 */
export function useNativeEventInvalidation(client: QueryClient): void {
  useEffect(() => {
    const batcher = createInvalidationBatcher(
      (domains) => {
        void invalidateDomains(client, domains);
      },
      { spacingMs: INVALIDATION_SPACING_MS },
    );
    // For the end-to-end checks, which bound the reads a burst of changes may cost by it.
    document.documentElement.dataset['invalidationSpacingMs'] = String(INVALIDATION_SPACING_MS);
    const stopOwnWrites = onDomainChange((domains) => {
      void invalidateDomains(client, domains);
    });
    let active = true;
    const stops: Array<() => void> = [];
    const keep = (stop: () => void): void => {
      if (active) stops.push(stop);
      else stop();
    };
    if (isDesktopShell()) {
      listenNative('domain-invalidated', (payload) => {
        const domains = Array.isArray(payload?.domains) ? payload.domains : [];
        batcher.add(queryKeysForDomains(domains));
      })
        .then(keep)
        .catch(() => undefined);
      listenNative('persistence-changed', () => {
        void client.invalidateQueries({ queryKey: [PENDING_OPERATIONS_QUERY_KEY] });
      })
        .then(keep)
        .catch(() => undefined);
    }
    return () => {
      active = false;
      batcher.stop();
      stopOwnWrites();
      for (const stop of stops.splice(0)) stop();
    };
  }, [client]);
}
