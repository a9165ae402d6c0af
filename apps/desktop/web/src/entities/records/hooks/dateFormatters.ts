import { formattingLocale } from '../../../shell/i18n/language';
import { toDateTimeLocalValue } from '../../../shell/ui/dateTime';

const formatters = new Map<string, Intl.DateTimeFormat>();

/**
 * One formatter per locale and options, shared by every row: building a formatter costs far
 * more than using one, and a long list would otherwise build one per row.
 */
export function sharedDateFormat(options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const locale = formattingLocale();
  const key = `${locale}|${JSON.stringify(options)}`;
  let formatter = formatters.get(key);
  if (formatter === undefined) {
    formatter = new Intl.DateTimeFormat(locale, options);
    formatters.set(key, formatter);
  }
  return formatter;
}

const BARE_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * The instant a stored time text names. A bare date ("2026-05-01") is the start of that day
 * in the computer's own zone, as the native side reads it; the browser would take it as
 * midnight UTC, a day early anywhere west of UTC. Null for an unreadable text.
 */
export function readStoredTime(value: string): Date | null {
  const bare = BARE_DATE.exec(value.trim());
  const date = bare !== null ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])) : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** A stored time as the local date-and-time input shows it; the empty text for none. */
export function storedTimeInputValue(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = readStoredTime(value);
  return date === null ? '' : toDateTimeLocalValue(date);
}
