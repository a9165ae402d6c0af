import { shownDate } from '../../../shell/i18n/dateText';
import { formattingLocale, type LanguageCode } from '../../../shell/i18n/language';

/**
 * The feed's publication date in the medium date style of the page's language; the text as
 * sent when it is no date, and nothing when there is none.
 */
export function formatReleaseDate(text: string | null | undefined, language: LanguageCode): string {
  return shownDate(text, 'mediumDate', '', formattingLocale(language));
}
