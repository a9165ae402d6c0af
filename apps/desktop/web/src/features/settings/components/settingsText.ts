import { isNativeErrorObject } from '../../../shell/bridge';
import { formattingLocale } from '../../../shell/i18n/language';
import { DEFAULT_FAILURE_TEXT } from '../../../shell/ui/errorMessageOf';

/** "尚未同步" for nothing, the text itself when it is no date, else the local date and time. */
export function formatLastSync(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '尚未同步';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  return date.toLocaleString(formattingLocale());
}

/**
 * A failure as the Settings dialog shows it: the page's own errors and native error objects
 * give their sentence; anything else the general failure text.
 */
export function errorText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (isNativeErrorObject(failure) && typeof failure.message === 'string' && failure.message.trim() !== '') {
    return failure.message;
  }
  return DEFAULT_FAILURE_TEXT;
}

