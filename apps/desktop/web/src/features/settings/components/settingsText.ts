import { shownDate } from '../../../shell/i18n/dateText';

/** "尚未同步" for nothing, the text itself when it is no date, else the local date and time. */
export function formatLastSync(value: string | null | undefined): string {
  return shownDate(value, 'fullDateTime', '尚未同步');
}
