import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDebouncedLoader } from './debouncedLoader';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function deferred<T>(): { promise: Promise<T>; resolve: (value: T) => void; reject: (reason: unknown) => void } {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

describe('createDebouncedLoader', () => {
  it('sends one request 180 ms after the last of quick changes', async () => {
    const load = vi.fn(async (q: string) => q.toUpperCase());
    const onResult = vi.fn();
    const loader = createDebouncedLoader(180, load, { onResult, onError: vi.fn() });
    for (const text of ['a', 'al', 'ali']) {
      loader.schedule(text);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(load).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(80);
    expect(load).toHaveBeenCalledTimes(1);
    expect(load).toHaveBeenCalledWith('ali');
    expect(onResult).toHaveBeenCalledWith('ALI');
  });

  it('ignores a late answer of an older request, success or failure', async () => {
    const answers = [deferred<string>(), deferred<string>(), deferred<string>()];
    let call = 0;
    const load = vi.fn(() => answers[call++]!.promise);
    const onResult = vi.fn();
    const onError = vi.fn();
    const loader = createDebouncedLoader(180, load, { onResult, onError });
    loader.schedule('first');
    await vi.advanceTimersByTimeAsync(180);
    loader.schedule('second');
    await vi.advanceTimersByTimeAsync(180);
    answers[1]!.resolve('new');
    answers[0]!.resolve('old');
    await vi.advanceTimersByTimeAsync(0);
    expect(onResult.mock.calls).toEqual([['new']]);
    loader.schedule('third');
    await vi.advanceTimersByTimeAsync(180);
    loader.cancel();
    answers[2]!.reject(new Error('late'));
    await vi.advanceTimersByTimeAsync(0);
    expect(onError).not.toHaveBeenCalled();
  });

  it('reports a failure of the newest request', async () => {
    const onError = vi.fn();
    const loader = createDebouncedLoader(10, () => Promise.reject(new Error('断开')), { onResult: vi.fn(), onError });
    loader.schedule(undefined);
    await vi.advanceTimersByTimeAsync(10);
    expect(onError).toHaveBeenCalledWith(new Error('断开'));
  });
});
