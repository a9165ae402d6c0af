// Date-and-time values as the browser's local date-and-time input reads and writes them.

function parse(value: string | Date): Date | null {
  const date = value instanceof Date ? new Date(value.getTime()) : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** Local YYYY-MM-DDTHH:MM of an instant, or the empty text for nothing or an unreadable value. */
export function toDateTimeLocalValue(value: string | Date | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = parse(value);
  if (date === null) return '';
  // The offset of that very instant, so a value across a daylight-saving switch stays right.
  const shifted = new Date(date.getTime() - date.getTimezoneOffset() * 60_000);
  return shifted.toISOString().slice(0, 16);
}

/** UTC ISO 8601 with milliseconds; a text without an offset counts as local time. */
export function toIsoTimestamp(value: string): string | null {
  if (value === '') return null;
  const date = parse(value);
  return date === null ? null : date.toISOString();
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
