// Stand-ins for the interaction and reminder editors, with the properties the project screens
// hand them; replaced by the editors themselves once they are in.
import { Modal } from '../../../shell/ui/Modal';

export interface InteractionEditorStandInProps {
  open: boolean;
  initialPersonIds?: readonly number[];
  initialOrganizationIds?: readonly number[];
  initialProjectIds?: readonly number[];
  onClose: () => void;
  onSuccess: (saved: unknown, message: string) => void;
  onError: (message: string) => void;
}

export function InteractionEditor({ open, onClose }: InteractionEditorStandInProps): JSX.Element {
  return <Modal open={open} title="记录联系" onClose={onClose} maxWidthClassName="max-w-2xl" />;
}

export interface ReminderEditorStandInProps {
  open: boolean;
  initialPersonId?: number | null;
  initialOrganizationId?: number | null;
  initialProjectId?: number | null;
  titleHint?: string;
  onClose: () => void;
  onSuccess: (saved: unknown, message: string) => void;
  onError: (message: string) => void;
}

export function ReminderEditor({ open, onClose }: ReminderEditorStandInProps): JSX.Element {
  return <Modal open={open} title="新建提醒" onClose={onClose} maxWidthClassName="max-w-xl" />;
}
