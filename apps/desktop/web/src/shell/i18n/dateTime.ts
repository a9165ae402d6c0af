// Date-and-time values as the browser's local date-and-time input reads and writes them. Every
// text, stored or typed, is read by the one reader of stored times, so a bare date is the start
// of that local day wherever it is opened.
import { readStoredTime } from './dateText';

function parse(value: string | Date): Date | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : new Date(value.getTime());
  return readStoredTime(value);
}

/**
 * Local YYYY-MM-DDTHH:MM of an instant or of a stored time text, as the date-and-time input
 * shows it; the empty text for nothing or an unreadable value.
 */
export function toDateTimeLocalValue(value: string | Date | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = parse(value);
  if (date === null) return '';
  // The offset of that very instant, so a value across a daylight-saving switch stays right.
  const shifted = new Date(date.getTime() - date.getTimezoneOffset() * 60_000);
  return shifted.toISOString().slice(0, 16);
}

/** The instant a date-and-time text denotes (a text without an offset counts as local time), or null. */
export function parseDateTimeValue(value: string): Date | null {
  if (value === '') return null;
  return parse(value);
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/**
 * ISO 8601 with milliseconds and the computer's own UTC offset at that instant, e.g.
 * "2024-05-01T09:00:00.000+08:00": the day the person meant stays readable in the stored text.
 */
export function toIsoTimestamp(date: Date): string {
  const offsetMinutes = -date.getTimezoneOffset();
  const sign = offsetMinutes < 0 ? '-' : '+';
  const magnitude = Math.abs(offsetMinutes);
  const milliseconds = String(date.getMilliseconds()).padStart(3, '0');
  return (
    `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}` +
    `T${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}:${twoDigits(date.getSeconds())}.${milliseconds}` +
    `${sign}${twoDigits(Math.floor(magnitude / 60))}:${twoDigits(magnitude % 60)}`
  );
}

/** The local date n days from today at nine o'clock, as a local date-and-time value. */
export function daysFromNowAtNine(days: number): string {
  const now = new Date();
  const target = new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, 9, 0, 0, 0);
  return toDateTimeLocalValue(target);
}

export function tomorrowAtNine(): string {
  return daysFromNowAtNine(1);
}

export function inOneWeekAtNine(): string {
  return daysFromNowAtNine(7);
}
