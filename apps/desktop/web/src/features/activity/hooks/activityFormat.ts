import { formattingLocale } from '../../../shell/i18n/language';
import { parseDateTimeValue } from '../../../shell/ui/dateTime';

/** The local calendar day of an instant, as year-month-day. */
export function localDayKey(date: Date): string {
  const month = String(date.getMonth() + 1).padStart(2, '0');
  const day = String(date.getDate()).padStart(2, '0');
  return `${date.getFullYear()}-${month}-${day}`;
}

/** Month, day, hour and minute, each two digits, in the page's language; `fallback` for none. */
export function formatShortDateTime(value: string | null | undefined, fallback: string): string {
  if (value === null || value === undefined || value === '') return fallback;
  const date = parseDateTimeValue(value);
  if (date === null) return fallback;
  return new Intl.DateTimeFormat(formattingLocale(), {
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hour12: false,
  }).format(date);
}

/** Two-digit month and day in the page's language, or the empty text. */
export function formatMonthDay(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = parseDateTimeValue(value);
  if (date === null) return '';
  return new Intl.DateTimeFormat(formattingLocale(), { month: '2-digit', day: '2-digit' }).format(date);
}

/** Year, month name and day in the page's language, or the empty text. */
export function formatLongDate(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = parseDateTimeValue(value);
  if (date === null) return '';
  return new Intl.DateTimeFormat(formattingLocale(), { year: 'numeric', month: 'long', day: 'numeric' }).format(date);
}
