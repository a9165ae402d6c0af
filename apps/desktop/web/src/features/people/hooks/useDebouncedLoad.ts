import { useEffect, useRef, useState } from 'react';

export interface DebouncedLoad<T> {
  value: T | undefined;
  failure: unknown;
  failed: boolean;
  loading: boolean;
}

/**
 * Loads `delayMs` after `key` (or `reloadToken`) last changed. A newer change cancels the
 * pending wait, and an answer to an older request never replaces a newer one.
 */
export function useDebouncedLoad<T>(
  key: string,
  delayMs: number,
  load: (key: string) => Promise<T>,
  reloadToken: number = 0,
  enabled: boolean = true,
): DebouncedLoad<T> {
  const [state, setState] = useState<DebouncedLoad<T>>({ value: undefined, failure: undefined, failed: false, loading: false });
  const loadRef = useRef(load);
  loadRef.current = load;
  const sequence = useRef(0);

  useEffect(() => {
    if (!enabled) return undefined;
    sequence.current += 1;
    const mine = sequence.current;
    setState((current) => ({ ...current, loading: true }));
    const timer = window.setTimeout(() => {
      loadRef.current(key).then(
        (value) => {
          if (sequence.current === mine) setState({ value, failure: undefined, failed: false, loading: false });
        },
        (failure: unknown) => {
          if (sequence.current === mine) setState((current) => ({ ...current, failure, failed: true, loading: false }));
        },
      );
    }, delayMs);
    return () => {
      window.clearTimeout(timer);
      sequence.current += 1;
    };
  }, [key, delayMs, reloadToken, enabled]);

  return state;
}
