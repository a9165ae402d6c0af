import { useRef, useState, type RefObject } from 'react';

export interface ArchiveDraft {
  title: string;
  notes: string;
  /** The Markdown text of a text archive. */
  text: string;
  file: File | null;
  fileInput: RefObject<HTMLInputElement>;
  setTitle: (value: string) => void;
  setNotes: (value: string) => void;
  setText: (value: string) => void;
  setFile: (file: File | null) => void;
  /** Empties the fields and the file chooser after a saved archive. */
  reset: () => void;
}

/** What the upload and Markdown dialogs share while the person fills them in. */
export function useArchiveDraft(): ArchiveDraft {
  const [title, setTitle] = useState('');
  const [notes, setNotes] = useState('');
  const [text, setText] = useState('');
  const [file, setFile] = useState<File | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const reset = (): void => {
    setTitle('');
    setNotes('');
    setText('');
    setFile(null);
    if (fileInput.current !== null) fileInput.current.value = '';
  };
  return { title, notes, text, file, fileInput, setTitle, setNotes, setText, setFile, reset };
}
