import type { DomainKey } from './domainKeys';

type Listener = (domains: readonly string[]) => void;

const listeners = new Set<Listener>();

/**
 * Announces record kinds that changed: the page's own writes once answered, and the native
 * side's "domain-invalidated". The frame's root turns them into query refreshes.
 */
export function announceDomainChange(domains: readonly (DomainKey | string)[]): void {
  if (domains.length === 0) return;
  for (const listener of [...listeners]) listener(domains);
}

export function onDomainChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
