import { DEFAULT_FAILURE_TEXT, errorText } from './errorText';

export { DEFAULT_FAILURE_TEXT };

/**
 * A failure as a sentence for the user, read from error values only: a text or a native error
 * object gives the fallback. Kept while its callers move to `errorText`, which reads those too.
 */
export function errorMessageOf(failure: unknown, fallback: string = DEFAULT_FAILURE_TEXT): string {
  return failure instanceof Error ? errorText(failure, fallback) : fallback;
}
