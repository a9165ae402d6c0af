import { useState } from 'react';
import type { SuggestionRow } from './archiveTexts';

const NO_KEYS: ReadonlySet<string> = new Set();

export interface ArchiveTicks {
  /** The keys an apply sends: every row the person left ticked; tag suggestions never. */
  checked: string[];
  overwriting: boolean;
  toggle: (key: string) => void;
  setOverwriting: (on: boolean) => void;
}

/**
 * The ticks the person took off, per archive: whatever answer arrives late (the person, the
 * archive, a refresh), what the person unticked stays unticked and the rest stays ticked.
 */
export function useArchiveTicks(archiveId: number | null, rows: readonly SuggestionRow[]): ArchiveTicks {
  const [unticked, setUnticked] = useState<{ archiveId: number | null; keys: ReadonlySet<string> }>({ archiveId: null, keys: NO_KEYS });
  const [overwrite, setOverwrite] = useState<{ archiveId: number | null; on: boolean }>({ archiveId: null, on: false });
  const removed = unticked.archiveId === archiveId ? unticked.keys : NO_KEYS;
  const checked = rows.map((entry) => entry.key).filter((key) => key !== 'tags' && !removed.has(key));
  const toggle = (key: string): void =>
    setUnticked((current) => {
      const keys = new Set(current.archiveId === archiveId ? current.keys : NO_KEYS);
      if (keys.has(key)) keys.delete(key);
      else keys.add(key);
      return { archiveId, keys };
    });
  return {
    checked,
    overwriting: overwrite.archiveId === archiveId && overwrite.on,
    toggle,
    setOverwriting: (on) => setOverwrite({ archiveId, on }),
  };
}
