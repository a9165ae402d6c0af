import { useEffect } from 'react';
import { hasOpenModal } from '../ui/modalStack';
import { isSingleKey, isTypingTarget, keyTextOf, type ShortcutMap } from './shortcutMap';

/**
 * One key listener on the window for the caller's lifetime, renewed when the map changes.
 * While a dialog or editor is open, the single-key shortcuts do nothing: a key pressed in it
 * with the focus off its fields (after a click on its title, say) is not meant for the page
 * behind it.
 */
export function useKeyboardShortcuts(map: ShortcutMap): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent): void => {
      if (isTypingTarget(event.target)) return;
      const text = keyTextOf(event);
      const action = map.get(text);
      if (action === undefined) return;
      if (isSingleKey(text) && hasOpenModal()) return;
      event.preventDefault();
      action();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [map]);
}
