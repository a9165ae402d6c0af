import type { LanguageCode } from '../../../shell/i18n/language';

/**
 * The feed's publication date in the medium date style of the page's language; the text as
 * sent when it is no date, and nothing when there is none.
 */
export function formatReleaseDate(text: string | null | undefined, language: LanguageCode): string {
  if (text === null || text === undefined || text === '') return '';
  const time = Date.parse(text);
  if (Number.isNaN(time)) return text;
  return new Intl.DateTimeFormat(language === 'en' ? 'en-US' : 'zh-CN', { dateStyle: 'medium' }).format(time);
}
