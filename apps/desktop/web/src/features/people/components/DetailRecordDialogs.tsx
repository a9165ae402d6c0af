import { InteractionEditor, ReminderEditor } from '../../activity';
import { Modal } from '../../../shell/ui/Modal';

// The person, project, interaction and reminder dialogs that the organization and tag
// panels open over themselves.

export interface NamedProfile {
  name: string;
}

export interface EditorPreset {
  personId?: number;
  organizationId?: number;
  titleHint?: string;
}

export interface DetailRecordDialogsProps {
  person: { profile: NamedProfile; onEdit: () => void; onRefresh: () => void } | null;
  onClosePerson: () => void;
  project: {
    profile: NamedProfile;
    onEdit: () => void;
    onDelete: () => void;
    onAddInteraction: () => void;
    onAddReminder: () => void;
    onOpenGraph: () => void;
  } | null;
  onCloseProject: () => void;
  interaction: EditorPreset | null;
  onCloseInteraction: () => void;
  reminder: EditorPreset | null;
  onCloseReminder: () => void;
  onSaved: (message: string) => void;
  onError: (message: string) => void;
}

export function DetailRecordDialogs(props: DetailRecordDialogsProps): JSX.Element {
  const { person, project, interaction, reminder } = props;
  return (
    <>
      <Modal open={person !== null} title={person?.profile.name ?? ''} onClose={props.onClosePerson} maxWidthClassName="max-w-xl">
        <div className="flex gap-2">
          <button type="button" className="app-button-secondary" onClick={person?.onEdit}>
            编辑
          </button>
        </div>
      </Modal>
      <Modal open={project !== null} title={project?.profile.name ?? ''} onClose={props.onCloseProject} maxWidthClassName="max-w-xl">
        <div className="flex flex-wrap gap-2">
          <button type="button" className="app-button-secondary" onClick={project?.onEdit}>
            编辑
          </button>
          <button type="button" className="app-button-secondary" onClick={project?.onDelete}>
            删除
          </button>
          <button type="button" className="app-button-secondary" onClick={project?.onAddInteraction}>
            记录联系
          </button>
          <button type="button" className="app-button-secondary" onClick={project?.onAddReminder}>
            添加提醒
          </button>
          <button type="button" className="app-button-secondary" onClick={project?.onOpenGraph}>
            图谱
          </button>
        </div>
      </Modal>
      <InteractionEditor
        open={interaction !== null}
        initialPersonIds={interaction?.personId === undefined ? [] : [interaction.personId]}
        initialOrganizationIds={interaction?.organizationId === undefined ? [] : [interaction.organizationId]}
        onClose={props.onCloseInteraction}
        onSuccess={(_saved, message) => props.onSaved(message)}
        onError={props.onError}
      />
      <ReminderEditor
        open={reminder !== null}
        initialPersonId={reminder?.personId ?? null}
        initialOrganizationId={reminder?.organizationId ?? null}
        titleHint={reminder?.titleHint}
        onClose={props.onCloseReminder}
        onSuccess={(_saved, message) => props.onSaved(message)}
        onError={props.onError}
      />
    </>
  );
}
