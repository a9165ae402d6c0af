import { useEffect, useState } from 'react';

/** The text as it stood `delayMs` after its last change; the empty text at once. */
export function useDebouncedText(text: string, delayMs: number): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    if (text === settled) return undefined;
    if (text === '') {
      setSettled('');
      return undefined;
    }
    const timer = window.setTimeout(() => setSettled(text), delayMs);
    return () => window.clearTimeout(timer);
  }, [text, delayMs, settled]);
  return settled;
}
