import { readStoredTime, sharedDateFormat } from '../../../entities/records';

/** The local calendar day of an instant, as year-month-day. */
export function localDayKey(date: Date): string {
  const month = String(date.getMonth() + 1).padStart(2, '0');
  const day = String(date.getDate()).padStart(2, '0');
  return `${date.getFullYear()}-${month}-${day}`;
}

function format(value: string | null | undefined, options: Intl.DateTimeFormatOptions): string | null {
  if (value === null || value === undefined || value === '') return null;
  const date = readStoredTime(value);
  return date === null ? null : sharedDateFormat(options).format(date);
}

/** Month, day, hour and minute, each two digits, in the page's language; `fallback` for none. */
export function formatShortDateTime(value: string | null | undefined, fallback: string): string {
  return format(value, { month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hour12: false }) ?? fallback;
}

/** Two-digit month and day in the page's language, or the empty text. */
export function formatMonthDay(value: string | null | undefined): string {
  return format(value, { month: '2-digit', day: '2-digit' }) ?? '';
}

/** Year, month name and day in the page's language, or the empty text. */
export function formatLongDate(value: string | null | undefined): string {
  return format(value, { year: 'numeric', month: 'long', day: 'numeric' }) ?? '';
}
