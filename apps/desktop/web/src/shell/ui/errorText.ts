import { isNativeErrorObject } from '../bridge/commandError';

export const DEFAULT_FAILURE_TEXT = '操作失败，请稍后重试。';

/** What a failure says of itself: an error's message, a native error object's, or a text. */
function ownWords(failure: unknown): string {
  if (failure instanceof Error || isNativeErrorObject(failure)) {
    return typeof failure.message === 'string' ? failure.message : '';
  }
  return typeof failure === 'string' ? failure : '';
}

/** Serialised data and stack traces are for the log, not a sentence for the person. */
function isSentence(text: string): boolean {
  return text !== '' && !text.startsWith('{') && !text.startsWith('[') && !text.includes('Traceback');
}

/**
 * A failure as a sentence for the person: the trimmed words of an error, of a native error object
 * or of a plain text the native side rejected with. Nothing readable (no words, blank words,
 * serialised data, a stack trace, any other value) gives the fallback: a fixed text, or one made
 * from the failure itself where the screen wants to say what arrived.
 */
export function errorText(failure: unknown, fallback: string | ((failure: unknown) => string) = DEFAULT_FAILURE_TEXT): string {
  const text = ownWords(failure).trim();
  if (isSentence(text)) return text;
  return typeof fallback === 'string' ? fallback : fallback(failure);
}
