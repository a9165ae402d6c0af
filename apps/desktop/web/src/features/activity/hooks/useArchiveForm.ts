import { useState } from 'react';

export interface ArchiveFormValues {
  person: string;
  title: string;
  notes: string;
  text: string;
  file: File | null;
}

const EMPTY_ARCHIVE_FORM: ArchiveFormValues = { person: '', title: '', notes: '', text: '', file: null };

export interface ArchiveForm {
  values: ArchiveFormValues;
  set: <K extends keyof ArchiveFormValues>(key: K, value: ArchiveFormValues[K]) => void;
  error: string;
  setError: (error: string) => void;
  /** Empties the fields and the error line, for the next dialog. */
  clear: () => void;
}

/** The fields the upload and the Markdown dialogs share: one open at a time. */
export function useArchiveForm(): ArchiveForm {
  const [values, setValues] = useState<ArchiveFormValues>(EMPTY_ARCHIVE_FORM);
  const [error, setError] = useState('');
  const set = <K extends keyof ArchiveFormValues>(key: K, value: ArchiveFormValues[K]): void =>
    setValues((previous) => ({ ...previous, [key]: value }));
  const clear = (): void => {
    setError('');
    setValues(EMPTY_ARCHIVE_FORM);
  };
  return { values, set, error, setError, clear };
}
