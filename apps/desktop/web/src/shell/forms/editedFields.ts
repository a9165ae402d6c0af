/**
 * What a form's person changed, and how that reaches the record as it is now. A form keeps the
 * values it was filled from (its base) beside what the fields hold; only the fields that
 * differ from the base are the person's edits, so a save can leave every other field to
 * whatever the record holds at the time of the save, even if another program changed it
 * while the form was open.
 */

export const NOTHING_TO_SAVE = '没有需要保存的修改。';
export const CHANGED_ELSEWHERE = '这条记录已在其他地方更新。';
export const LOAD_NEW_VALUES = '载入新内容';

/** Structural equality for form values: texts, numbers, booleans, null, arrays and plain objects. */
export function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((item, index) => sameValue(item, b[index]));
  }
  if (typeof a === 'object' && typeof b === 'object' && a !== null && b !== null) {
    const keysA = Object.keys(a);
    const keysB = Object.keys(b);
    if (keysA.length !== keysB.length) return false;
    return keysA.every((key) => sameValue((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
  }
  return false;
}

/** The fields whose value differs between the base and the fields now, in the base's order. */
export function editedFields<T extends object>(base: T, current: T): Array<keyof T> {
  const keys = new Set<keyof T>([...(Object.keys(base) as Array<keyof T>), ...(Object.keys(current) as Array<keyof T>)]);
  return [...keys].filter((key) => !sameValue(base[key], current[key]));
}

/**
 * The payload of a save for commands that keep what the payload leaves out: the edited fields
 * (an emptied field as the form sends it cleared) and the required ones; null when nothing
 * was edited, so that nothing is sent.
 */
export function changedPayload<T extends object>(
  base: T,
  current: T,
  required: ReadonlyArray<keyof T> = [],
): Partial<T> | null {
  const edited = editedFields(base, current);
  if (edited.length === 0) return null;
  const payload: Partial<T> = {};
  for (const key of [...required, ...edited]) payload[key] = current[key];
  return payload;
}

/**
 * The record as just read again, with the person's edits on top: for the commands that erase
 * an optional field the payload leaves out, so a save neither erases nor reverts a field the
 * person did not touch. Null when nothing was edited.
 */
export function withEdits<T extends object>(fresh: T, base: T, current: T): T | null {
  const edited = editedFields(base, current);
  if (edited.length === 0) return null;
  const merged = { ...fresh };
  for (const key of edited) merged[key] = current[key];
  return merged;
}

/** The fields after taking a record's new values into every field the person has not edited. */
export function takeNewValues<T extends object>(fresh: T, base: T, current: T): T {
  return withEdits(fresh, base, current) ?? { ...fresh };
}
