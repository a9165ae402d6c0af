import { Modal } from '../../../shell/ui/Modal';
import type { EditorDialogProps } from './editorDialogProps';

/** Records a new interaction; its form arrives with the interactions page. */
export function InteractionEditorDialog({ open, onClose }: EditorDialogProps<unknown>): JSX.Element {
  return <Modal open={open} title="记录联系" onClose={onClose} maxWidthClassName="max-w-2xl" />;
}
