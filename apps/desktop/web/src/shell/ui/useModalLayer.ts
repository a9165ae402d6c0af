import { useEffect, useRef, useState, type RefObject } from 'react';
import { isTopModal, layerForNextDialog, pushModal, removeModal } from './modalStack';
import { keepTabInside } from './tabTrap';

/**
 * A dialog's place in the stack of open dialogs: while `open` it is on the stack, drawn over
 * those opened before it (the layer to give it); while `shown`, and only when it is the topmost,
 * Escape runs `onEscape` and Tab stays inside `panel`.
 */
export function useModalLayer(
  dialogId: string,
  open: boolean,
  shown: boolean,
  panel: RefObject<HTMLElement>,
  onEscape: () => void,
): number | undefined {
  const [layer, setLayer] = useState<number | undefined>(undefined);
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    if (!open) return undefined;
    // Opened from another dialog, it is drawn over it, where the focus and Escape already are.
    setLayer(layerForNextDialog());
    pushModal(dialogId);
    return () => removeModal(dialogId);
  }, [open, dialogId]);

  useEffect(() => {
    if (!shown) return undefined;
    const onKeyDown = (event: KeyboardEvent): void => {
      if (!isTopModal(dialogId)) return;
      if (event.key === 'Escape') escape.current();
      else if (event.key === 'Tab' && panel.current !== null) keepTabInside(event, panel.current);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [shown, dialogId, panel]);

  return layer;
}
