import { useCallback, useState } from 'react';
import { InteractionEditor, ProjectDrawer, ReminderEditor, type ProjectDrawerProps } from '../../activity';
import { callCommand } from '../../../shell/bridge';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import type { ToastTone } from '../../../shell/toast/useToast';
import { getPersonProfile } from '../api/personApi';
import type { PersonProfile } from '../api/types';
import { PersonDetailDialog } from './PersonDetailDialog';

// The person, project, interaction and reminder dialogs that the organization and tag
// panels open over themselves.

export type ProjectProfile = NonNullable<ProjectDrawerProps['profile']>;

export interface EditorPreset {
  personId?: number;
  organizationId?: number;
  titleHint?: string;
}

export interface ProjectHandlers {
  onEdit: () => void;
  onDelete: () => void;
  onAddInteraction: () => void;
  onAddReminder: () => void;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
}

/** The person and project that a detail panel has open, loaded on demand. */
export function useRecordDialogs(showToast: (message: string, tone?: ToastTone) => void) {
  const [person, setPerson] = useState<PersonProfile | null>(null);
  const [project, setProject] = useState<ProjectProfile | null>(null);

  const openPerson = useCallback(
    async (id: number): Promise<void> => {
      try {
        setPerson(await getPersonProfile(id));
      } catch {
        showToast('人物档案加载失败。', 'error');
      }
    },
    [showToast],
  );

  const openProject = useCallback(
    async (id: number): Promise<void> => {
      try {
        const loaded = await callCommand('get_project_profile', `/api/projects/${id}/profile`, undefined, { id });
        setProject(loaded as ProjectProfile);
      } catch {
        showToast('项目详情加载失败。', 'error');
      }
    },
    [showToast],
  );

  const closeAll = useCallback(() => {
    setPerson(null);
    setProject(null);
  }, []);

  return { person, project, openPerson, openProject, setPerson, setProject, closeAll };
}

export interface DetailRecordDialogsProps {
  person: PersonProfile | null;
  onClosePerson: () => void;
  onRefreshPerson: () => Promise<void>;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
  project: ProjectProfile | null;
  onCloseProject: () => void;
  onRefreshProject: () => Promise<void>;
  projectHandlers: ProjectHandlers;
  interaction: EditorPreset | null;
  onCloseInteraction: () => void;
  reminder: EditorPreset | null;
  onCloseReminder: () => void;
  onSaved: (message: string) => void;
  showToast: (message: string, tone?: ToastTone) => void;
}

export function DetailRecordDialogs(props: DetailRecordDialogsProps): JSX.Element {
  const { person, project, interaction, reminder, showToast, projectHandlers } = props;
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const graphFocus = project === null ? '' : `project-${project.project.id}`;
  return (
    <>
      <PersonDetailDialog
        profile={person}
        open={person !== null}
        onClose={props.onClosePerson}
        onEdit={() => showToast('请到人物页编辑完整人物档案。', 'info')}
        onRefresh={props.onRefreshPerson}
        onOpenOrganization={props.onOpenOrganization}
        onOpenTag={props.onOpenTag}
      />
      <ProjectDrawer
        profile={project}
        open={project !== null}
        onClose={props.onCloseProject}
        onEdit={projectHandlers.onEdit}
        onDelete={projectHandlers.onDelete}
        onAddInteraction={projectHandlers.onAddInteraction}
        onAddReminder={projectHandlers.onAddReminder}
        onOpenGraph={() => {
          if (graphFocus !== '') navigateToGraphFocus(graphFocus, 1);
        }}
        onRefresh={props.onRefreshProject}
        onFeedback={(message, tone) => showToast(message, tone)}
        onOpenOrganization={projectHandlers.onOpenOrganization}
        onOpenTag={projectHandlers.onOpenTag}
      />
      <InteractionEditor
        open={interaction !== null}
        initialPersonIds={interaction?.personId === undefined ? [] : [interaction.personId]}
        initialOrganizationIds={interaction?.organizationId === undefined ? [] : [interaction.organizationId]}
        onClose={props.onCloseInteraction}
        onSuccess={(_saved, message) => props.onSaved(message)}
        onError={(message) => showToast(message, 'error')}
      />
      <ReminderEditor
        open={reminder !== null}
        initialPersonId={reminder?.personId ?? null}
        initialOrganizationId={reminder?.organizationId ?? null}
        titleHint={reminder?.titleHint}
        onClose={props.onCloseReminder}
        onSuccess={(_saved, message) => props.onSaved(message)}
        onError={(message) => showToast(message, 'error')}
      />
    </>
  );
}
