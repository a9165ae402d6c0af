import { useEffect, useState } from 'react';

/**
 * A typed text once typing has paused for `pauseMs`. The first value counts at once, so a
 * list's first load never waits for a pause in typing that has not happened.
 */
export function useSettledText(text: string, pauseMs: number): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    if (text === settled) return undefined;
    const timer = window.setTimeout(() => setSettled(text), pauseMs);
    return () => window.clearTimeout(timer);
  }, [text, settled, pauseMs]);
  return settled;
}
