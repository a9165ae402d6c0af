import type { ReactNode } from 'react';
import { FormDialog } from '../../../shell/ui/FormDialog';

export interface ArchiveFormDialogProps {
  open: boolean;
  title: string;
  busy: boolean;
  titleValue: string;
  notesValue: string;
  onTitle: (value: string) => void;
  onNotes: (value: string) => void;
  /** Text typed here is not saved yet: closing asks first. */
  unsaved: boolean;
  onClose: () => void;
  onSave: () => void;
  error?: string;
  /** The file chooser or the Markdown text, between the title and the notes. */
  children: ReactNode;
}

/** A new archive of a person: its title, what it holds, and notes. */
export function ArchiveFormDialog({ open, title, busy, titleValue, notesValue, onTitle, onNotes, unsaved, onClose, onSave, error, children }: ArchiveFormDialogProps): JSX.Element {
  return (
    <FormDialog
      open={open}
      title={title}
      onClose={onClose}
      unsaved={unsaved}
      maxWidthClassName="max-w-xl"
      zIndexClassName="z-[60]"
      onSubmit={onSave}
      submitLabel="保存"
      busy={busy}
      bodyClassName="space-y-3"
      error={error}
    >
      <input className="app-input w-full" value={titleValue} placeholder="标题" onChange={(event) => onTitle(event.target.value)} />
      {children}
      <textarea className="app-input h-auto w-full py-2" rows={3} value={notesValue} placeholder="备注" onChange={(event) => onNotes(event.target.value)} />
    </FormDialog>
  );
}
