import { useEffect, useRef, useState } from 'react';

export type PresencePhase = 'hidden' | 'entering' | 'visible' | 'exiting';

export interface PresenceOptions {
  /** How long the closing animation plays, in milliseconds. */
  exitMs: number;
  /** Runs as an opening starts from nothing; a closing taken back is no new opening. */
  onOpening?: () => void;
  /** Runs once the closing animation has played and the element is gone. */
  onHidden?: () => void;
}

/**
 * Where an element that animates in and out stands. Opened, it is 'entering' and, from the next
 * frame, 'visible', so that its entry animation starts from its first frame; closed, it stays
 * mounted as 'exiting' while its closing animation plays, and is 'hidden' (not mounted) after
 * `exitMs`. Opened again while it is closing, it comes straight back.
 */
export function usePresence(open: boolean, { exitMs, onOpening, onHidden }: PresenceOptions): PresencePhase {
  const [phase, setPhase] = useState<PresencePhase>('hidden');
  const onOpeningRef = useRef(onOpening);
  onOpeningRef.current = onOpening;
  const onHiddenRef = useRef(onHidden);
  onHiddenRef.current = onHidden;

  useEffect(() => {
    if (open) {
      if (phase === 'hidden' || phase === 'exiting') {
        if (phase === 'hidden') onOpeningRef.current?.();
        setPhase('entering');
        return undefined;
      }
      if (phase === 'entering') {
        const frame = window.requestAnimationFrame(() => setPhase('visible'));
        return () => window.cancelAnimationFrame(frame);
      }
      return undefined;
    }
    if (phase === 'entering' || phase === 'visible') {
      setPhase('exiting');
      return undefined;
    }
    if (phase === 'exiting') {
      const timer = window.setTimeout(() => {
        setPhase('hidden');
        onHiddenRef.current?.();
      }, exitMs);
      return () => window.clearTimeout(timer);
    }
    return undefined;
  }, [open, phase, exitMs]);

  return phase;
}
