import { formattingLocale } from '../../../shell/i18n/language';

/** "尚未同步" for nothing, the text itself when it is no date, else the local date and time. */
export function formatLastSync(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '尚未同步';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  return date.toLocaleString(formattingLocale());
}
