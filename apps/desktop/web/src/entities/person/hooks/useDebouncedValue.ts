import { useEffect, useState } from 'react';

/**
 * The value as it stood `delayMs` after its last change: a read keyed by it is asked once a
 * person stops typing, not once per keystroke. Values compare by their JSON text, so a fresh
 * object with the same content is no change.
 */
export function useDebouncedValue<T>(value: T, delayMs: number): T {
  const text = JSON.stringify(value);
  const [settled, setSettled] = useState<{ text: string; value: T }>({ text, value });
  useEffect(() => {
    if (text === settled.text) return undefined;
    const timer = window.setTimeout(() => setSettled({ text, value: JSON.parse(text) as T }), delayMs);
    return () => window.clearTimeout(timer);
  }, [text, delayMs, settled.text]);
  return settled.value;
}
