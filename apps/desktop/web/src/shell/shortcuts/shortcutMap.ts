import type { RouteKey } from '../navigation/routeKeys';

export type ShortcutAction = () => void;
export type ShortcutMap = ReadonlyMap<string, ShortcutAction>;

export interface ShortcutHandlers {
  onNewPerson?: () => void;
  onNewInteraction?: () => void;
  onNewReminder?: () => void;
  onSearch?: () => void;
  onEscape?: () => void;
  onNavigate?: (route: RouteKey) => void;
}

interface KeyState {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/**
 * "mod+" with Ctrl or Meta, else "shift+" with Shift, then the key's name in lower case. Alt is
 * not looked at, and Shift is no part of the text when Ctrl or Meta is held.
 */
export function keyTextOf(event: KeyState): string {
  const name = event.key.toLowerCase();
  if (event.ctrlKey || event.metaKey) return `mod+${name}`;
  if (event.shiftKey) return `shift+${name}`;
  return name;
}

const NUMBER_ROUTES: ReadonlyArray<readonly [string, RouteKey]> = [
  ['1', 'today'],
  ['2', 'persons'],
  ['3', 'graph'],
  ['4', 'interactions'],
  ['5', 'profile'],
];

/**
 * A shortcut of one key without Ctrl or Meta (a letter, a number): an open dialog or editor
 * may take it for its own, so it acts only while none is open. Escape is the dialog's own.
 */
export function isSingleKey(keyText: string): boolean {
  return !keyText.startsWith('mod+') && keyText !== 'escape';
}

/** Only the handlers given get keys. */
export function buildShortcutMap(handlers: ShortcutHandlers): ShortcutMap {
  const map = new Map<string, ShortcutAction>();
  const { onNewPerson, onNewInteraction, onNewReminder, onSearch, onEscape, onNavigate } = handlers;
  if (onNewPerson) map.set('n', onNewPerson);
  if (onNewInteraction) map.set('i', onNewInteraction);
  if (onNewReminder) map.set('r', onNewReminder);
  if (onSearch) map.set('mod+k', onSearch);
  if (onEscape) map.set('escape', onEscape);
  if (onNavigate) {
    for (const [key, route] of NUMBER_ROUTES) map.set(key, () => onNavigate(route));
  }
  return map;
}

/** Typing in a field never triggers a shortcut, Escape included. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) {
    return true;
  }
  if (target.isContentEditable) return true;
  const editable = target.closest('[contenteditable]');
  return editable !== null && editable.getAttribute('contenteditable') !== 'false';
}
