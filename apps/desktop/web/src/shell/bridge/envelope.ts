import type { JsonValue } from './desktopBridge';

export type Persistence = 'committed' | 'pending_workspace';

export interface MutationWarning {
  code: string;
  message: string;
}

/** The result of every write command. */
export interface MutationEnvelope<T = unknown> {
  data: T;
  persistence: Persistence;
  operation_id?: string;
  warnings: MutationWarning[];
}

export const MUTATION_RESULT_EVENT = 'quillory:mutation-result';
export const OPEN_SETTINGS_EVENT = 'quillory:open-settings';

declare global {
  interface WindowEventMap {
    'quillory:mutation-result': CustomEvent<MutationEnvelope>;
    'quillory:open-settings': Event;
  }
}

/** Recognised by shape alone: a non-null object with `data`, `persistence` and `warnings`. */
export function isMutationEnvelope(value: unknown): value is MutationEnvelope {
  return (
    typeof value === 'object' &&
    value !== null &&
    'data' in value &&
    'persistence' in value &&
    'warnings' in value
  );
}

/**
 * Returns an envelope's `data` and announces the whole envelope on the window, synchronously,
 * before the caller sees the data; any other value passes unchanged.
 */
export function unwrapMutationResult(value: unknown): unknown {
  if (!isMutationEnvelope(value)) return value;
  window.dispatchEvent(new CustomEvent(MUTATION_RESULT_EVENT, { detail: value }));
  return value.data;
}

export type { JsonValue };
