import { useCallback, useEffect, useState } from 'react';
import { ProjectDrawer, type ProjectDrawerProps } from './ProjectDrawer';
import { InteractionEditor, ReminderEditor } from '../../records';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import type { ToastTone } from '../../../shell/toast/useToast';
import { usePersonProfile, useProjectProfile, type PersonProfile } from '../../person';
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

/**
 * The person and project that a detail panel has open. Each is read through the query cache,
 * so that an open dialog follows changes; one that cannot be read is not opened.
 */
export function useRecordDialogs(showToast: (message: string, tone?: ToastTone) => void) {
  const [personId, setPersonId] = useState<number | null>(null);
  const [projectId, setProjectId] = useState<number | null>(null);
  const personRead = usePersonProfile(personId);
  const projectRead = useProjectProfile(projectId);

  useEffect(() => {
    if (personId !== null && personRead.isError && personRead.data === undefined) {
      showToast('人物档案加载失败。', 'error');
      setPersonId(null);
    }
  }, [personId, personRead.isError, personRead.data, showToast]);
  useEffect(() => {
    if (projectId !== null && projectRead.isError && projectRead.data === undefined) {
      showToast('项目详情加载失败。', 'error');
      setProjectId(null);
    }
  }, [projectId, projectRead.isError, projectRead.data, showToast]);

  const openPerson = useCallback(async (id: number): Promise<void> => setPersonId(id), []);
  const openProject = useCallback(async (id: number): Promise<void> => setProjectId(id), []);
  const setPerson = useCallback((profile: PersonProfile | null) => setPersonId(profile?.person.id ?? null), []);
  const setProject = useCallback((profile: ProjectProfile | null) => setProjectId(profile?.project.id ?? null), []);
  const closeAll = useCallback(() => {
    setPersonId(null);
    setProjectId(null);
  }, []);

  const person = personId !== null && personRead.data?.person.id === personId ? personRead.data : null;
  const project = projectId !== null && projectRead.data?.project.id === projectId ? projectRead.data : null;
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
