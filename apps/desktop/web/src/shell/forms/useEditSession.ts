import { useCallback, useEffect, useRef, useState } from 'react';
import { changedPayload, editedFields, sameValue, takeNewValues, withEdits } from './editedFields';

export interface EditSession<T extends object> {
  /** The fields as the form shows them; undefined until the record was read. */
  values: T | undefined;
  /** The values the form was filled from. */
  base: T | undefined;
  /** True once the record was read, so the form may be saved. */
  ready: boolean;
  set<K extends keyof T>(field: K, value: T[K]): void;
  setValues(update: (values: T) => T): void;
  edited: Array<keyof T>;
  /** The record changed elsewhere while the person had edits. */
  changedElsewhere: boolean;
  /** Loads the record's new values into every field the person has not edited. */
  takeNewValues(): void;
  /** Edited fields plus the required ones; null when there is nothing to save. */
  payload(required?: ReadonlyArray<keyof T>): Partial<T> | null;
  /** The fresh record with the person's edits on top; null when there is nothing to save. */
  onto(fresh: T): T | null;
  /** After a save: the saved values become the base. */
  settle(values: T): void;
}

/**
 * The state of an edit form filled from a record that may change while the form is open.
 * `source` is the record as the form's values (undefined while it is read). A form without
 * edits follows the record at once; a form with edits keeps them and reports the change.
 */
export function useEditSession<T extends object>(source: T | undefined): EditSession<T> {
  const [base, setBase] = useState<T | undefined>(source);
  const [values, setValuesState] = useState<T | undefined>(source);
  const [pending, setPending] = useState<T | undefined>(undefined);
  const latest = useRef({ base, values });
  latest.current = { base, values };

  useEffect(() => {
    if (source === undefined) return;
    const { base: knownBase, values: knownValues } = latest.current;
    if (knownBase !== undefined && sameValue(knownBase, source)) {
      setPending(undefined);
      return;
    }
    const hasEdits = knownBase !== undefined && knownValues !== undefined && editedFields(knownBase, knownValues).length > 0;
    if (hasEdits) {
      setPending(source);
    } else {
      setBase(source);
      setValuesState(source);
      setPending(undefined);
    }
  }, [source]);

  // Edits undone while a change waited: nothing of the person's is left to keep.
  useEffect(() => {
    if (pending === undefined || base === undefined || values === undefined) return;
    if (editedFields(base, values).length > 0) return;
    setBase(pending);
    setValuesState(pending);
    setPending(undefined);
  }, [pending, base, values]);

  const set = useCallback(<K extends keyof T>(field: K, value: T[K]) => {
    setValuesState((current) => (current === undefined ? current : { ...current, [field]: value }));
  }, []);
  const setValues = useCallback((update: (values: T) => T) => {
    setValuesState((current) => (current === undefined ? current : update(current)));
  }, []);

  const edited = base !== undefined && values !== undefined ? editedFields(base, values) : [];
  return {
    values,
    base,
    ready: base !== undefined,
    set,
    setValues,
    edited,
    changedElsewhere: pending !== undefined && edited.length > 0,
    takeNewValues: () => {
      if (pending === undefined || base === undefined || values === undefined) return;
      setValuesState(takeNewValues(pending, base, values));
      setBase(pending);
      setPending(undefined);
    },
    payload: (required = []) => (base !== undefined && values !== undefined ? changedPayload(base, values, required) : null),
    onto: (fresh) => (base !== undefined && values !== undefined ? withEdits(fresh, base, values) : null),
    settle: (saved) => {
      setBase(saved);
      setValuesState(saved);
      setPending(undefined);
    },
  };
}
