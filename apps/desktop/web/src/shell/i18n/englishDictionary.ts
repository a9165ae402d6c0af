import {
  ARCHIVE_DESKTOP_UNAVAILABLE,
  DESKTOP_UNAVAILABLE_MARKED,
  DESKTOP_UNAVAILABLE_MARKER,
  DESKTOP_UNAVAILABLE_SENTENCE,
  LOCAL_SERVICE_HINT,
} from '../bridge/guard';
import { listedEnglishEntries, ownEnglishEntries } from './englishEntries';

const GUARD_ENGLISH = 'This feature needs to run in the Quillory desktop app.';

/** Entries for the texts that the page raises itself, keyed by those very texts. */
const raisedTextEntries: ReadonlyArray<readonly [string, string]> = [
  [DESKTOP_UNAVAILABLE_SENTENCE, GUARD_ENGLISH],
  [DESKTOP_UNAVAILABLE_MARKED, `${DESKTOP_UNAVAILABLE_MARKER}: ${GUARD_ENGLISH}`],
  [ARCHIVE_DESKTOP_UNAVAILABLE, 'Archiving attachments needs the Quillory desktop app.'],
  [LOCAL_SERVICE_HINT, 'Make sure the local service is running, then try again.'],
];

/** Exact Chinese text → English. */
export const englishDictionary: ReadonlyMap<string, string> = new Map([...listedEnglishEntries, ...ownEnglishEntries, ...raisedTextEntries]);

/** The same table as a plain object, for the translation library's resources. */
export function englishResources(): Record<string, string> {
  return Object.fromEntries(englishDictionary);
}

/** The dictionary's English for a key, or undefined. */
export function lookupEnglish(text: string): string | undefined {
  return englishDictionary.get(text);
}
