import { useState } from 'react';

/** The persons chosen for a bulk change; the choice outlives paging and filtering. */
export function usePersonSelection(pageIds: readonly number[]) {
  const [selection, setSelection] = useState<Set<number>>(() => new Set());
  const update = (change: (next: Set<number>) => void): void =>
    setSelection((current) => {
      const next = new Set(current);
      change(next);
      return next;
    });
  const wholePageSelected = pageIds.length > 0 && pageIds.every((id) => selection.has(id));
  return {
    ids: selection,
    toggle: (id: number): void =>
      update((next) => {
        if (next.has(id)) next.delete(id);
        else next.add(id);
      }),
    /** Chooses every person on the page, or, when all are chosen, none of them. */
    togglePage: (): void =>
      update((next) => {
        for (const id of pageIds) {
          if (wholePageSelected) next.delete(id);
          else next.add(id);
        }
      }),
    remove: (id: number): void => update((next) => next.delete(id)),
    clear: (): void => setSelection(new Set()),
  };
}

export type PersonSelection = ReturnType<typeof usePersonSelection>;
