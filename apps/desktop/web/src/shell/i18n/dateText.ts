import { formattingLocale } from './language';

// Every date and time the page shows is written here, in the page's language, in one of a few
// named forms; a screen names the form it shows and what it shows when there is no time.

/** The forms the screens show a time in. */
export type DateForm =
  /** Two-digit month and day: "05/01". */
  | 'monthDay'
  /** Month and day without leading zeros: "5/1". */
  | 'monthDayNumeric'
  /** Two-digit month, day, hour and minute on a 24-hour clock: "05/01 09:30". */
  | 'dateTime'
  /** Year, month and day without leading zeros: "2024/5/1". */
  | 'date'
  /** Year with two-digit month and day: "2024/05/01". */
  | 'dateDigits'
  /** Month name and day: "May 1", "5月1日". */
  | 'monthNameDay'
  /** Short month name and day: "May 1". */
  | 'shortMonthDay'
  /** Year, month name and day: "May 1, 2024". */
  | 'longDate'
  /** The language's medium date style: "May 1, 2024", "2024年5月1日". */
  | 'mediumDate'
  /** Date and time to the second, as the language writes them. */
  | 'fullDateTime'
  /** Two-digit month and day with the short weekday: "Wed, 05/01". */
  | 'weekdayMonthDay';

const FORMS: Readonly<Record<DateForm, Intl.DateTimeFormatOptions>> = {
  monthDay: { month: '2-digit', day: '2-digit' },
  monthDayNumeric: { month: 'numeric', day: 'numeric' },
  // An explicit cycle: "hour12: false" makes some engines write midnight as 24:00.
  dateTime: { month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hourCycle: 'h23' },
  date: { year: 'numeric', month: 'numeric', day: 'numeric' },
  dateDigits: { year: 'numeric', month: '2-digit', day: '2-digit' },
  monthNameDay: { month: 'long', day: 'numeric' },
  shortMonthDay: { month: 'short', day: 'numeric' },
  longDate: { year: 'numeric', month: 'long', day: 'numeric' },
  mediumDate: { dateStyle: 'medium' },
  fullDateTime: { year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' },
  weekdayMonthDay: { month: '2-digit', day: '2-digit', weekday: 'short' },
};

/** What most screens show for a time that is not set. */
const UNSET_DATE = '未设置';

const formatters = new Map<string, Intl.DateTimeFormat>();

/**
 * One formatter per locale and form, shared by every row: building a formatter costs far more
 * than using one, and a long list would otherwise build one per row.
 */
function formatterFor(locale: string, form: DateForm): Intl.DateTimeFormat {
  const key = `${locale}|${form}`;
  let formatter = formatters.get(key);
  if (formatter === undefined) {
    formatter = new Intl.DateTimeFormat(locale, FORMS[form]);
    formatters.set(key, formatter);
  }
  return formatter;
}

const BARE_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * The instant a stored time text names. A bare date ("2026-05-01") is the start of that day
 * in the computer's own zone, as the native side reads it; the browser would take it as
 * midnight UTC, a day early anywhere west of UTC. Null for an unreadable text, a bare date
 * that names no day of the calendar ("2026-02-30") included.
 */
export function readStoredTime(value: string): Date | null {
  const text = value.trim();
  const bare = BARE_DATE.exec(text);
  if (bare !== null) {
    const [year, month, day] = [Number(bare[1]), Number(bare[2]), Number(bare[3])];
    const date = new Date(year, month - 1, day);
    return date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day ? date : null;
  }
  if (text === '') return null;
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** A time in a form; null when there is none or the text names no time. */
export function dateText(value: string | Date | null | undefined, form: DateForm, locale: string = formattingLocale()): string | null {
  if (value === null || value === undefined) return null;
  const date = typeof value === 'string' ? readStoredTime(value) : value;
  if (date === null || Number.isNaN(date.getTime())) return null;
  return formatterFor(locale, form).format(date);
}

/**
 * A stored time as a screen shows it: in its form, `unset` when there is none, and the text as
 * stored when it names no time (written by another tool, it still tells the person something).
 */
export function shownDate(value: string | null | undefined, form: DateForm, unset: string = UNSET_DATE, locale?: string): string {
  if (value === null || value === undefined || value.trim() === '') return unset;
  return dateText(value, form, locale) ?? value;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** The local calendar day of an instant, as year-month-day. */
export function localDayKey(date: Date): string {
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
}
