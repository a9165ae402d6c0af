import { isNativeErrorObject } from '../../../shell/bridge';

/**
 * A failure as text for the setup screen. Native error objects and native texts reach this
 * point unconverted; they show their own sentence rather than serialised data.
 */
export function describeError(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (isNativeErrorObject(failure) && typeof failure.message === 'string' && failure.message.trim() !== '') {
    return failure.message;
  }
  if (typeof failure === 'string' && failure.trim() !== '') return failure;
  try {
    const json = JSON.stringify(failure);
    if (json !== undefined) return `未知错误类型：${json}`;
  } catch {
    // Not serialisable (a cycle, a BigInt): fall through to its plain text form.
  }
  return `未知错误：${String(failure)}`;
}
