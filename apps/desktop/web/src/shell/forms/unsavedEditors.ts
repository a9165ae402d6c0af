import { useEffect } from 'react';

// Which open editors hold typed text that is not saved, so that a way out that no editor
// sees (the window's close) can ask first too. A form of the page itself (not a dialog over
// it) is also counted apart: leaving the page takes its text with it.

const holders = new Set<symbol>();
const pageHolders = new Set<symbol>();
const listeners = new Set<() => void>();

function changed(): void {
  for (const listener of [...listeners]) listener();
}

/** Whether any open editor holds unsaved text. */
export function hasUnsavedEditor(): boolean {
  return holders.size > 0;
}

/** Whether a form of the page shown holds unsaved text. */
export function hasUnsavedPage(): boolean {
  return pageHolders.size > 0;
}

/** Calls `listener` after each change of `hasUnsavedEditor`'s answer; returns the unsubscribe. */
export function onUnsavedEditorsChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

function useHolder(unsaved: boolean, onPage: boolean): void {
  useEffect(() => {
    if (!unsaved) return undefined;
    const holder = Symbol('editor');
    const before = hasUnsavedEditor();
    holders.add(holder);
    if (onPage) pageHolders.add(holder);
    if (!before) changed();
    return () => {
      holders.delete(holder);
      pageHolders.delete(holder);
      if (!hasUnsavedEditor()) changed();
    };
  }, [unsaved, onPage]);
}

/** Counts the calling editor among those holding unsaved text while `unsaved` is true. */
export function useUnsavedEditor(unsaved: boolean): void {
  useHolder(unsaved, false);
}

/**
 * The same for a form of the page itself, such as the owner's profile: besides the window's
 * close, a move to another page asks first while `unsaved` is true.
 */
export function useUnsavedPageForm(unsaved: boolean): void {
  useHolder(unsaved, true);
}
