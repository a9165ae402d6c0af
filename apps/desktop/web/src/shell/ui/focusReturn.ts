import { FOCUSABLE_SELECTOR, focusableWithin } from './focusable';

// A click does not always give the clicked control the keyboard focus (WebKit leaves it on the
// page for buttons), so the element that opens a dialog is not reliably the focused one. The
// control last pressed is remembered here as a second witness.
let lastPressed: HTMLElement | null = null;
/** Whether the person last used the keyboard, not the pointer. */
let keyboardLast = false;

/**
 * The mark of a control that took the focus back after a key press. A focus moved by a script
 * shows no ring by the engine's own rule when the focus was nowhere before it (the closed
 * dialog took it along), yet a keyboard user must see where it went: the style sheet draws the
 * ring on the marked control until the focus leaves it or the pointer is used.
 */
export const FOCUS_RETURNED = 'data-focus-returned';
let marked: HTMLElement | null = null;

function unmark(): void {
  marked?.removeAttribute(FOCUS_RETURNED);
  marked = null;
}

if (typeof document !== 'undefined') {
  document.addEventListener(
    'pointerdown',
    (event) => {
      const target = event.target instanceof Element ? event.target.closest<HTMLElement>(FOCUSABLE_SELECTOR) : null;
      lastPressed = target;
      keyboardLast = false;
      unmark();
    },
    true,
  );
  document.addEventListener(
    'keydown',
    () => {
      // A dialog opened from the keyboard was opened by whatever holds the focus.
      lastPressed = null;
      keyboardLast = true;
    },
    true,
  );
}

/** Focuses a control given the focus back; after a key press, with its ring showing. */
function giveFocus(element: HTMLElement): void {
  unmark();
  // `focusVisible` asks the engine for the ring where it knows the option; the mark draws it
  // where it does not.
  const options: FocusOptions & { focusVisible?: boolean } = { preventScroll: true, focusVisible: keyboardLast };
  element.focus(options);
  if (!keyboardLast || document.activeElement !== element) return;
  element.setAttribute(FOCUS_RETURNED, '');
  marked = element;
  element.addEventListener('blur', () => element === marked && unmark(), { once: true });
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
    giveFocus(target);
    return;
  }
  // A dialog on its way out is still drawn while its closing plays: it takes nothing.
  const dialogs = document.querySelectorAll<HTMLElement>('[role="dialog"][aria-modal="true"]:not([data-phase="exiting"])');
  const top = dialogs[dialogs.length - 1];
  const inTop = top === undefined ? undefined : focusableWithin(top)[0];
  if (inTop !== undefined) giveFocus(inTop);
  else if (top === undefined && fallback !== null && fallback.isConnected) giveFocus(fallback);
}
