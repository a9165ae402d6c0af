import { focusableWithin } from './focusable';

/**
 * Keeps Tab inside `panel`: from its last control on to its first, and back with Shift. With
 * `fromOutside`, a Tab pressed while the focus is outside the panel brings it in as well.
 */
export function keepTabInside(event: KeyboardEvent, panel: HTMLElement, fromOutside = false): void {
  const items = focusableWithin(panel);
  const first = items[0];
  const last = items[items.length - 1];
  if (first === undefined || last === undefined) return;
  const outside = fromOutside && !panel.contains(document.activeElement);
  if (event.shiftKey && (document.activeElement === first || outside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (document.activeElement === last || outside)) {
    event.preventDefault();
    first.focus();
  }
}
