import { formattingLocale } from '../../../shell/i18n/language';

export const UNSET_TEXT = '未设置';

function readInstant(value: string): Date | null {
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** A calendar day text ("2024-05-01") as local midnight; anything longer as an instant. */
function readDay(value: string): Date | null {
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value.trim());
  if (day === null) return readInstant(value);
  const [, year, month, date] = day;
  return new Date(Number(year), Number(month) - 1, Number(date));
}

/** Month, day, hour and minute in the page's language. */
export function formatDateTime(value: string | null | undefined, locale: string = formattingLocale()): string {
  if (value === null || value === undefined || value.trim() === '') return UNSET_TEXT;
  const date = readInstant(value);
  if (date === null) return value;
  return date.toLocaleString(locale, { month: 'numeric', day: 'numeric', hour: '2-digit', minute: '2-digit' });
}

/** Year, month and day in the page's language. */
export function formatDate(value: string | null | undefined, locale: string = formattingLocale()): string {
  if (value === null || value === undefined || value.trim() === '') return UNSET_TEXT;
  const date = readDay(value);
  if (date === null) return value;
  return date.toLocaleDateString(locale, { year: 'numeric', month: 'numeric', day: 'numeric' });
}

/** Month and day only, for list rows; null when there is no readable value. */
export function formatMonthDay(value: string | null | undefined, locale: string = formattingLocale()): string | null {
  if (value === null || value === undefined || value.trim() === '') return null;
  const date = readInstant(value);
  if (date === null) return null;
  return date.toLocaleDateString(locale, { month: 'numeric', day: 'numeric' });
}
