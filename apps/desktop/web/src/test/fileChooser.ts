import { vi } from 'vitest';

export interface DrivenFileChooser {
  /** What the chooser picks the next time the input opens it. */
  choose: (file: File) => void;
}

/**
 * A hidden file input driven as the window's chooser drives one, which the test DOM does not
 * do: opening it (its `click()`) picks the file given to `choose`, fills the input and raises
 * "change", unless the input holds that very path already, when nothing happens (the web
 * view compares the paths chosen with those held). A page empties it by setting its value to
 * '', as a browser lets it. A file's name stands for its path.
 */
export function driveFileChooser(input: HTMLInputElement): DrivenFileChooser {
  let held: File | null = null;
  let next: File | null = null;
  Object.defineProperty(input, 'files', { configurable: true, get: () => (held === null ? [] : [held]) });
  Object.defineProperty(input, 'value', {
    configurable: true,
    get: () => (held === null ? '' : `C:\\fakepath\\${held.name}`),
    set: (value: string) => {
      if (value !== '') throw new DOMException('A file input takes only an empty value.', 'InvalidStateError');
      held = null;
    },
  });
  vi.spyOn(input, 'click').mockImplementation(() => {
    if (next === null || held?.name === next.name) return;
    held = next;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  return {
    choose: (file) => {
      next = file;
    },
  };
}
