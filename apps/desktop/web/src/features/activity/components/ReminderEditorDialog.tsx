import { Modal } from '../../../shell/ui/Modal';
import type { EditorDialogProps } from './editorDialogProps';

/** Creates a new reminder; its form arrives with the reminders page. */
export function ReminderEditorDialog({ open, onClose }: EditorDialogProps<unknown>): JSX.Element {
  return <Modal open={open} title="新建提醒" onClose={onClose} maxWidthClassName="max-w-xl" />;
}
