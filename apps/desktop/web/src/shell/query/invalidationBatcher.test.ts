import { describe, expect, it } from 'vitest';
import { createInvalidationBatcher, type BatcherTimers } from './invalidationBatcher';

function fakeTimers(): BatcherTimers & { advance(ms: number): void } {
  let now = 0;
  let queue: Array<{ at: number; callback: () => void; handle: number }> = [];
  let next = 1;
  return {
    now: () => now,
    setTimeout(callback, ms) {
      const handle = next++;
      queue.push({ at: now + ms, callback, handle });
      return handle;
    },
    clearTimeout(handle) {
      queue = queue.filter((entry) => entry.handle !== handle);
    },
    advance(ms) {
      const end = now + ms;
      for (;;) {
        queue.sort((a, b) => a.at - b.at);
        const first = queue[0];
        if (first === undefined || first.at > end) break;
        queue.shift();
        now = first.at;
        first.callback();
      }
      now = end;
    },
  };
}

describe('invalidation batches', () => {
  it('turn a burst of a thousand changes over five seconds into a few deliveries, each kind once', () => {
    const timers = fakeTimers();
    const delivered: string[][] = [];
    const batcher = createInvalidationBatcher((domains) => delivered.push(domains), { settleMs: 100, spacingMs: 600, timers });
    for (let i = 0; i < 1000; i += 1) {
      batcher.add(i % 2 === 0 ? ['persons'] : ['persons', 'relationships']);
      timers.advance(5);
    }
    timers.advance(1000);
    expect(delivered.length).toBeGreaterThan(1);
    expect(delivered.length).toBeLessThanOrEqual(10);
    expect(delivered.at(-1)).toEqual(['persons', 'relationships']);
    for (const batch of delivered) expect(new Set(batch).size).toBe(batch.length);
  });

  it('deliver a lone change after the settle time, and nothing once stopped', () => {
    const timers = fakeTimers();
    const delivered: string[][] = [];
    const batcher = createInvalidationBatcher((domains) => delivered.push(domains), { settleMs: 100, spacingMs: 600, timers });
    batcher.add(['tags']);
    timers.advance(99);
    expect(delivered).toEqual([]);
    timers.advance(1);
    expect(delivered).toEqual([['tags']]);
    batcher.add(['persons']);
    batcher.stop();
    timers.advance(5000);
    expect(delivered).toEqual([['tags']]);
  });
});
