import { errorText } from '../../../shell/ui/errorText';

/** What arrived in place of a sentence, for the setup screen to show as it is. */
function unknownFailureText(failure: unknown): string {
  try {
    const json = JSON.stringify(failure);
    if (json !== undefined) return `未知错误类型：${json}`;
  } catch {
    // Not serialisable (a cycle, a BigInt): fall through to its plain text form.
  }
  return `未知错误：${String(failure)}`;
}

/**
 * A failure as text for the setup screen. Native error objects and native texts reach this
 * point unconverted; they show their own sentence rather than serialised data.
 */
export function describeError(failure: unknown): string {
  return errorText(failure, unknownFailureText);
}
