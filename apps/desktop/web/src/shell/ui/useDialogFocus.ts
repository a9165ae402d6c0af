import { useEffect, useRef, useState, type RefObject } from 'react';
import { focusableWithin } from './focusable';
import { keepTabInside } from './tabTrap';
import { followAlerts } from './followAlerts';
import { openingControl, returnFocus } from './focusReturn';
import { isTopModal, pushModal, removeModal } from './modalStack';

function newDialogId(prefix: string): string {
  return `${prefix}-${Math.random().toString(36).slice(2, 9)}`;
}

/**
 * What makes a dialog modal to the keyboard, for dialogs drawn without `Modal`: while `open`,
 * it takes part in the dialog stack, moves the focus into `panel` (to `initial` when given),
 * keeps Tab inside, answers Escape when it is the topmost dialog, and on closing gives the focus
 * back to the control that opened it.
 */
export function useDialogFocus(
  open: boolean,
  panel: RefObject<HTMLElement>,
  onEscape: () => void,
  initial?: RefObject<HTMLElement>,
): void {
  const [dialogId] = useState(() => newDialogId('dialog'));
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    if (!open) return undefined;
    const opener = openingControl();
    pushModal(dialogId);
    const target = initial?.current ?? (panel.current !== null ? focusableWithin(panel.current)[0] : undefined);
    target?.focus({ preventScroll: true });
    const onKeyDown = (event: KeyboardEvent): void => {
      if (event.key === 'Escape') {
        if (isTopModal(dialogId)) escape.current();
        return;
      }
      if (event.key === 'Tab' && panel.current !== null) keepTabInside(event, panel.current, true);
    };
    document.addEventListener('keydown', onKeyDown);
    const stopFollowing = panel.current !== null ? followAlerts(panel.current) : () => undefined;
    return () => {
      stopFollowing();
      document.removeEventListener('keydown', onKeyDown);
      removeModal(dialogId);
      returnFocus(opener);
    };
  }, [open, dialogId, panel, initial]);
}
