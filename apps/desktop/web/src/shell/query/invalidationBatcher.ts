/**
 * Gathers changed record kinds and hands them on in batches: the first change waits `settleMs`
 * for its companions, and two batches are at least `spacingMs` apart, so a sync client writing
 * a thousand files gives each open screen a few reloads instead of one per file.
 */
/** The least time between two batches, unless the caller gives another. */
export const INVALIDATION_SPACING_MS = 600;

export interface InvalidationBatcher {
  add(domains: readonly string[]): void;
  /** Hands on what is gathered now, without waiting. */
  flush(): void;
  stop(): void;
}

export interface BatcherTimers {
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realTimers: BatcherTimers = {
  now: () => Date.now(),
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createInvalidationBatcher(
  deliver: (domains: string[]) => void,
  { settleMs = 100, spacingMs = INVALIDATION_SPACING_MS, timers = realTimers }: { settleMs?: number; spacingMs?: number; timers?: BatcherTimers } = {},
): InvalidationBatcher {
  const gathered = new Set<string>();
  let timer: unknown = null;
  let lastDelivery = Number.NEGATIVE_INFINITY;

  const deliverNow = (): void => {
    timer = null;
    if (gathered.size === 0) return;
    const domains = [...gathered];
    gathered.clear();
    lastDelivery = timers.now();
    deliver(domains);
  };

  return {
    add(domains) {
      for (const domain of domains) gathered.add(domain);
      if (timer !== null || gathered.size === 0) return;
      const wait = Math.max(settleMs, lastDelivery + spacingMs - timers.now());
      timer = timers.setTimeout(deliverNow, wait);
    },
    flush() {
      if (timer !== null) timers.clearTimeout(timer);
      deliverNow();
    },
    stop() {
      if (timer !== null) timers.clearTimeout(timer);
      timer = null;
      gathered.clear();
    },
  };
}
