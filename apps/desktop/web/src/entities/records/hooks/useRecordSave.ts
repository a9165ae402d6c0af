import { useState } from 'react';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { errorText } from '../../../shell/ui/errorText';

/** What a form may send: its payload, or the problem that stops the save. */
export type SaveCheck<P> = { payload: P } | { error: string };

export interface StoredRecordSave<P> {
  /** The fields the person edited: none means there is nothing to send. */
  edited: ReadonlyArray<unknown>;
  /**
   * The update, built on the record as read again at the save, so that every field the person
   * left alone goes out as the file holds it now; a problem when the record is gone or the
   * merged form may not be saved.
   */
  readAgain: () => Promise<SaveCheck<P>>;
}

export interface RecordSaveSteps<P> {
  /** The form as it stands: its problem, or the payload of a new record. */
  check: () => SaveCheck<P>;
  /** The record being edited; null for a new one. */
  stored: StoredRecordSave<P> | null;
  /** Sends the payload and reports the outcome; a failure it throws shows on the form. */
  send: (payload: P) => Promise<void>;
  /** The text of a failure that carries none of its own. */
  failureText: string;
  /** Hears the text of a failure, beside the form's own error line. */
  onError: (message: string) => void;
}

export interface RecordSave {
  error: string;
  busy: boolean;
  save: () => Promise<void>;
}

/** What a save sends: the form's problem first, then a new record, then a stored one's update. */
export async function recordPayloadToSend<P>({ check, stored }: Pick<RecordSaveSteps<P>, 'check' | 'stored'>): Promise<SaveCheck<P> | null> {
  const checked = check();
  if ('error' in checked || stored === null) return checked;
  if (stored.edited.length === 0) return null;
  return stored.readAgain();
}

/**
 * The save of an editor of a record: a problem or "nothing to save" shows as the form's error
 * line and sends nothing; a failure shows there too and is reported to the host.
 */
export function useRecordSave<P>(steps: RecordSaveSteps<P>): RecordSave {
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const save = async (): Promise<void> => {
    setBusy(true);
    setError('');
    try {
      const checked = await recordPayloadToSend(steps);
      if (checked === null) setError(NOTHING_TO_SAVE);
      else if ('error' in checked) setError(checked.error);
      else await steps.send(checked.payload);
    } catch (failure: unknown) {
      const message = errorText(failure, steps.failureText);
      setError(message);
      steps.onError(message);
    } finally {
      setBusy(false);
    }
  };

  return { error, busy, save };
}
