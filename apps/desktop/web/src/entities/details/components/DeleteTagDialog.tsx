import { FormDialog } from '../../../shell/ui/FormDialog';

export interface DeleteTagDialogProps {
  open: boolean;
  /** The name of the tag asked about. */
  name: string;
  deleting: boolean;
  /** Why the last delete failed, shown in the question still open. */
  error: string | null;
  onClose: () => void;
  onConfirm: () => void;
}

export function deleteTagQuestion(name: string): string {
  return `确认删除「${name}」？人物、项目和图谱上的标签关联会一起解除。`;
}

/** The question before a tag is deleted and taken off everything it marks. */
export function DeleteTagDialog({ open, name, deleting, error, onClose, onConfirm }: DeleteTagDialogProps): JSX.Element {
  return (
    <FormDialog
      open={open}
      title="删除标签"
      description={deleteTagQuestion(name)}
      onClose={onClose}
      maxWidthClassName="max-w-md"
      onSubmit={onConfirm}
      submitLabel="确认删除"
      busyLabel="删除中"
      busy={deleting}
      tone="danger"
      error={error}
    />
  );
}
