import { useEffect, useState } from 'react';

/**
 * False while a page mounts and until the window has drawn it once, then true: what a page
 * shows below its first screen can wait for the first to be painted, so that the two are not
 * one long frame.
 */
export function useAfterFirstFrame(): boolean {
  const [after, setAfter] = useState(false);
  useEffect(() => {
    if (typeof window.requestAnimationFrame !== 'function') {
      setAfter(true);
      return undefined;
    }
    // The first frame's callbacks run before it is painted; the second's, after.
    let frame = window.requestAnimationFrame(() => {
      frame = window.requestAnimationFrame(() => setAfter(true));
    });
    return () => window.cancelAnimationFrame(frame);
  }, []);
  return after;
}
