import { useEffect } from 'react';
import { isTypingTarget, keyTextOf, type ShortcutMap } from './shortcutMap';

/** One key listener on the window for the caller's lifetime, renewed when the map changes. */
export function useKeyboardShortcuts(map: ShortcutMap): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent): void => {
      if (isTypingTarget(event.target)) return;
      const action = map.get(keyTextOf(event));
      if (action === undefined) return;
      event.preventDefault();
      action();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [map]);
}
