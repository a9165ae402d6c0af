import type { ReactNode } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';
import type { DetailEditor } from './useDetailEditor';

export interface DetailEditorDialogProps<F extends { name: string }> {
  title: string;
  editor: DetailEditor<F>;
  /** Why the record cannot be read now: shown, and the save is off. */
  unavailable: string | null;
  onClose: () => void;
  maxWidthClassName: string;
  children: ReactNode;
}

/** The edit dialog of a record a detail panel shows: its fields under the state of the save. */
export function DetailEditorDialog<F extends { name: string }>({
  title,
  editor,
  unavailable,
  onClose,
  maxWidthClassName,
  children,
}: DetailEditorDialogProps<F>): JSX.Element {
  const { session, message } = editor;
  return (
    <FormDialog
      open
      title={title}
      onClose={onClose}
      maxWidthClassName={maxWidthClassName}
      onSubmit={() => void editor.save()}
      submitLabel="保存"
      busy={editor.saving}
      unsaved={session.edited.length > 0}
      submitDisabled={!session.ready || unavailable !== null}
      bodyClassName="flex flex-col gap-3"
      error={unavailable}
    >
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      {message !== null && <FormMessage text={message.text} tone={message.tone} />}
      {children}
    </FormDialog>
  );
}
