import { useState } from 'react';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession, type EditSession } from '../../../shell/forms/useEditSession';
import type { FormMessageTone } from '../../../shell/ui/FormMessage';

export interface DetailEditorMessage {
  text: string;
  tone: FormMessageTone;
}

export interface DetailEditorOptions<F extends { name: string }> {
  /** The record as the form's values; undefined while it is not read. */
  source: F | undefined;
  /** The name the record has now, or null while it is not read. */
  storedName: string | null;
  /** Why the record cannot be read now; nothing is saved over a record the form cannot see. */
  unavailable: string | null;
  blankNameText: string;
  failureText: string;
  /** Sends the edited fields; the stored name stands in for a name left as it was. */
  onSave: (changes: Partial<F>, storedName: string) => Promise<unknown>;
}

export interface DetailEditor<F extends { name: string }> {
  session: EditSession<F>;
  saving: boolean;
  message: DetailEditorMessage | null;
  set: <K extends keyof F>(key: K, value: F[K]) => void;
  save: () => Promise<void>;
}

/**
 * The edit form of a record a detail panel shows: a save refuses a blank name, sends only the
 * edited fields, and says so when there are none.
 */
export function useDetailEditor<F extends { name: string }>({
  source,
  storedName,
  unavailable,
  blankNameText,
  failureText,
  onSave,
}: DetailEditorOptions<F>): DetailEditor<F> {
  const session = useEditSession<F>(source);
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<DetailEditorMessage | null>(null);

  const set = <K extends keyof F>(key: K, value: F[K]): void => {
    setMessage(null);
    session.set(key, value);
  };

  const save = async (): Promise<void> => {
    const form = session.values;
    if (!session.ready || form === undefined || unavailable !== null) return;
    if (form.name.trim() === '') {
      setMessage({ text: blankNameText, tone: 'error' });
      return;
    }
    const changes = session.payload();
    if (changes === null || storedName === null) {
      setMessage({ text: NOTHING_TO_SAVE, tone: 'info' });
      return;
    }
    setSaving(true);
    setMessage(null);
    try {
      await onSave(changes, storedName);
    } catch {
      setMessage({ text: failureText, tone: 'error' });
    } finally {
      setSaving(false);
    }
  };

  return { session, saving, message, set, save };
}
