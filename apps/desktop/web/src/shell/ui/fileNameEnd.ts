/** Characters kept in sight before a file name's extension, or at the end of one without. */
const KEPT_BEFORE_EXTENSION = 8;
/** A longer "extension" is a part of the name after a dot, not the file's kind. */
const LONGEST_EXTENSION = 12;

/**
 * A file name cut in two for a line too narrow for it: `start` gives way (it is cut short with
 * an ellipsis), `end` always shows, so that the name's end and its extension stay in sight.
 * Cut between characters, never inside one (an emoji, a character outside the BMP).
 */
export function fileNameEnd(name: string): { start: string; end: string } {
  const characters = Array.from(name);
  const dot = name.lastIndexOf('.');
  const extension = dot > 0 ? Array.from(name.slice(dot)).length : 0;
  const kept = KEPT_BEFORE_EXTENSION + (extension <= LONGEST_EXTENSION ? extension : 0);
  const cut = Math.max(0, characters.length - kept);
  return { start: characters.slice(0, cut).join(''), end: characters.slice(cut).join('') };
}
