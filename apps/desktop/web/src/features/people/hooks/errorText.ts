import { errorMessageOf } from '../../../shell/ui/errorMessageOf';

/** A failure as this page shows it: a text trimmed, an error by its message, else the fallback. */
export function errorText(failure: unknown): string {
  if (typeof failure === 'string' && failure.trim() !== '') return failure.trim();
  return errorMessageOf(failure);
}
