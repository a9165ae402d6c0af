import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { rowWindow, type RowWindow } from './rowWindow';

const OVERSCAN = 6;

function sameWindow(a: RowWindow, b: RowWindow): boolean {
  return a.start === b.start && a.end === b.end && a.before === b.before && a.after === b.after;
}

/**
 * The rows of a list that are on screen now, following every scroll (of the page or of any
 * scrolling box around the list) and every resize. The row height starts from `estimate`
 * and then follows the rows actually drawn, so spacers keep the scroll bar honest.
 */
export function useRowWindow<E extends HTMLElement>(count: number, estimate: number): { listRef: RefObject<E>; window: RowWindow } {
  const listRef = useRef<E>(null);
  const heightRef = useRef(estimate);
  const compute = useCallback((): RowWindow => {
    const list = listRef.current;
    const top = list === null ? 0 : list.getBoundingClientRect().top;
    return rowWindow(count, heightRef.current, top, globalThis.innerHeight || 800, OVERSCAN);
  }, [count]);
  const [shown, setShown] = useState<RowWindow>(() => rowWindow(count, estimate, 0, globalThis.innerHeight || 800, OVERSCAN));

  const update = useCallback(() => {
    const next = compute();
    setShown((current) => (sameWindow(current, next) ? current : next));
  }, [compute]);

  useLayoutEffect(() => {
    update();
    let frame = 0;
    const onChange = (): void => {
      if (frame !== 0) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        update();
      });
    };
    // Captured: a scroll of any box around the list reaches this listener.
    window.addEventListener('scroll', onChange, true);
    window.addEventListener('resize', onChange);
    return () => {
      window.removeEventListener('scroll', onChange, true);
      window.removeEventListener('resize', onChange);
      if (frame !== 0) cancelAnimationFrame(frame);
    };
  }, [update]);

  // The drawn rows tell the real average height; a clear change moves the window again.
  useLayoutEffect(() => {
    const list = listRef.current;
    const drawn = shown.end - shown.start;
    if (list === null || drawn <= 0) return;
    const total = list.getBoundingClientRect().height - shown.before - shown.after;
    if (!(total > 0)) return;
    const measured = total / drawn;
    if (Math.abs(measured - heightRef.current) > 2) {
      heightRef.current = measured;
      update();
    }
  });

  return { listRef, window: shown };
}
