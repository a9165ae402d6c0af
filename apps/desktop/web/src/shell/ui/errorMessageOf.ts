export const DEFAULT_FAILURE_TEXT = '操作失败，请稍后重试。';

/**
 * A failure as a sentence for the user: an error's trimmed message, or the fallback when there
 * is no error value, no message, or a message that is serialised data or a stack trace.
 */
export function errorMessageOf(failure: unknown, fallback: string = DEFAULT_FAILURE_TEXT): string {
  if (!(failure instanceof Error)) return fallback;
  const message = typeof failure.message === 'string' ? failure.message.trim() : '';
  if (message === '' || message.startsWith('{') || message.startsWith('[') || message.includes('Traceback')) {
    return fallback;
  }
  return message;
}
