import { FOCUSABLE_SELECTOR, focusableWithin } from './focusable';

// A click does not always give the clicked control the keyboard focus (WebKit leaves it on the
// page for buttons), so the element that opens a dialog is not reliably the focused one. The
// control last pressed is remembered here as a second witness.
let lastPressed: HTMLElement | null = null;

if (typeof document !== 'undefined') {
  document.addEventListener(
    'pointerdown',
    (event) => {
      const target = event.target instanceof Element ? event.target.closest<HTMLElement>(FOCUSABLE_SELECTOR) : null;
      lastPressed = target;
    },
    true,
  );
  document.addEventListener(
    'keydown',
    () => {
      // A dialog opened from the keyboard was opened by whatever holds the focus.
      lastPressed = null;
    },
    true,
  );
}

/** The control that is opening a dialog now: the focused one, else the one just pressed. */
export function openingControl(): HTMLElement | null {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body) return active;
  return lastPressed !== null && lastPressed.isConnected ? lastPressed : null;
}

/**
 * Gives the focus back to the control that opened a dialog. When that control has gone with
 * the dialog it sat in, the focus goes to the topmost dialog still open instead of the page;
 * with no dialog open, to `fallback` (the page's own control for what the dialog did), when
 * given.
 */
export function returnFocus(target: HTMLElement | null, fallback: HTMLElement | null = null): void {
  if (target !== null && target.isConnected) {
    target.focus({ preventScroll: true });
    return;
  }
  // A dialog on its way out is still drawn while its closing plays: it takes nothing.
  const dialogs = document.querySelectorAll<HTMLElement>('[role="dialog"][aria-modal="true"]:not([data-phase="exiting"])');
  const top = dialogs[dialogs.length - 1];
  if (top !== undefined) focusableWithin(top)[0]?.focus({ preventScroll: true });
  else if (fallback !== null && fallback.isConnected) fallback.focus({ preventScroll: true });
}
