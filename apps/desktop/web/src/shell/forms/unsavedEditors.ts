import { useEffect } from 'react';

// Which open editors hold typed text that is not saved, so that a way out that no editor
// sees (the window's close) can ask first too.

const holders = new Set<symbol>();
const listeners = new Set<() => void>();

function changed(): void {
  for (const listener of [...listeners]) listener();
}

/** Whether any open editor holds unsaved text. */
export function hasUnsavedEditor(): boolean {
  return holders.size > 0;
}

/** Calls `listener` after each change of `hasUnsavedEditor`'s answer; returns the unsubscribe. */
export function onUnsavedEditorsChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Counts the calling editor among those holding unsaved text while `unsaved` is true. */
export function useUnsavedEditor(unsaved: boolean): void {
  useEffect(() => {
    if (!unsaved) return undefined;
    const holder = Symbol('editor');
    const before = hasUnsavedEditor();
    holders.add(holder);
    if (!before) changed();
    return () => {
      holders.delete(holder);
      if (!hasUnsavedEditor()) changed();
    };
  }, [unsaved]);
}
