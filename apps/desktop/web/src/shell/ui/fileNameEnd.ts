/** Characters kept in sight before a file name's extension, or at the end of one without. */
const KEPT_BEFORE_EXTENSION = 8;
/** A longer "extension" is a part of the name after a dot, not the file's kind. */
const LONGEST_EXTENSION = 32;
/**
 * The most characters kept before the extension when a number at the cut is kept whole; a
 * number that would take more (a long serial) is left whole to the part that gives way.
 */
const MOST_KEPT_FOR_A_NUMBER = 24;

const DIGIT = /^\p{Nd}$/u;
/** Marks inside a number, between two digits: 12,500.75 and 1.10.2 are one number each. */
const NUMBER_JOINERS = new Set(['.', ',']);

/** Whether the characters on either side of `at` (before it and from it) are one number's. */
function insideNumber(characters: readonly string[], at: number): boolean {
  const digit = (index: number): boolean => DIGIT.test(characters[index] ?? '');
  const joiner = (index: number): boolean => NUMBER_JOINERS.has(characters[index] ?? '');
  if (at <= 0 || at >= characters.length) return false;
  return (
    (digit(at - 1) && digit(at)) ||
    (digit(at - 1) && joiner(at) && digit(at + 1)) ||
    (digit(at - 2) && joiner(at - 1) && digit(at))
  );
}

/**
 * A file name cut in two for a line too narrow for it: `start` gives way (it is cut short with
 * an ellipsis), `end` always shows, so that the name's end and its whole extension stay in
 * sight. The cut never falls inside a number, where a date's "12月" would read "2月": the
 * number goes whole to the end, or, when too long for it, whole to the start. Cut between
 * characters, never inside one (an emoji, a character outside the BMP).
 */
export function fileNameEnd(name: string): { start: string; end: string } {
  const characters = Array.from(name);
  const dot = characters.lastIndexOf('.');
  const extension = dot > 0 && characters.length - dot - 1 <= LONGEST_EXTENSION ? characters.length - dot : 0;
  const stem = characters.length - extension;
  let cut = Math.max(0, stem - KEPT_BEFORE_EXTENSION);
  if (insideNumber(characters, cut)) {
    let back = cut;
    while (insideNumber(characters, back)) back -= 1;
    if (stem - back <= MOST_KEPT_FOR_A_NUMBER) {
      cut = back;
    } else {
      // The number stops at the extension at the latest: the extension always shows whole.
      while (cut < stem && insideNumber(characters, cut)) cut += 1;
    }
  }
  return { start: characters.slice(0, cut).join(''), end: characters.slice(cut).join('') };
}
