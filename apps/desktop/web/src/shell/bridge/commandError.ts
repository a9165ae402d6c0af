import type { JsonValue } from './desktopBridge';

/** The `ErrorCode` names of the native side, in their declared order. */
export const ERROR_CODES = [
  'validation',
  'not_found',
  'conflict',
  'workspace_unavailable',
  'permission_denied',
  'corrupt_data',
  'unsupported',
  'internal',
] as const;
export type ErrorCodeName = (typeof ERROR_CODES)[number];

/** The error object a failed native command rejects with. */
export interface NativeErrorObject {
  code: string;
  message: string;
  retryable: boolean;
  context?: Record<string, JsonValue> | null;
}

/** A non-null object that has the keys `code`, `message` and `retryable`. */
export function isNativeErrorObject(value: unknown): value is NativeErrorObject {
  return (
    typeof value === 'object' &&
    value !== null &&
    'code' in value &&
    'message' in value &&
    'retryable' in value
  );
}

/** The page's error for a failed command. */
export class CommandError extends Error {
  readonly code: string;
  readonly retryable: boolean;
  readonly context: Record<string, JsonValue>;

  constructor(code: string, message: string, retryable: boolean, context: Record<string, JsonValue> = {}) {
    super(message);
    this.name = 'CommandError';
    this.code = code;
    this.retryable = retryable;
    this.context = context;
  }

  static fromNative(native: NativeErrorObject): CommandError {
    const context = native.context ?? {};
    return new CommandError(native.code, String(native.message), native.retryable, { ...context });
  }
}
