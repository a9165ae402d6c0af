import { useMemo } from 'react';
import { useEditSession, type EditSession } from '../../../shell/forms/useEditSession';
import {
  createProject,
  getProjectProfile,
  updateProject,
  useRecordSave,
  type ProjectPayload,
  type ProjectProfile,
  type ProjectView,
} from '../../../entities/records';
import { buildProjectPayload, emptyProjectForm, projectFormError, projectFormOf, projectUpdate, type ProjectForm } from './projectPayload';

const EMPTY_PROJECT_FORM: ProjectForm = emptyProjectForm();

export interface ProjectEditorTarget {
  open: boolean;
  project: ProjectView | null;
  profile: ProjectProfile | null;
  onSuccess: (saved: ProjectView, message: string) => void;
  onError: (message: string) => void;
}

export interface ProjectEditorState {
  session: EditSession<ProjectForm>;
  form: ProjectForm;
  update: (change: Partial<ProjectForm>) => void;
  error: string;
  busy: boolean;
  save: () => Promise<void>;
}

/** The project form of one opening: its values, what was edited, and the save that sends them. */
export function useProjectEditorForm({ open, project, profile, onSuccess, onError }: ProjectEditorTarget): ProjectEditorState {
  const source = useMemo(() => (open ? projectFormOf(project, profile) : undefined), [open, project, profile]);
  const session = useEditSession<ProjectForm>(source);
  const form = session.values ?? EMPTY_PROJECT_FORM;

  const update = (change: Partial<ProjectForm>): void => session.setValues((previous) => ({ ...previous, ...change }));

  const { error, busy, save } = useRecordSave<ProjectPayload>({
    check: () => {
      const invalid = projectFormError(form);
      return invalid !== null ? { error: invalid } : { payload: buildProjectPayload(form, null, null) };
    },
    stored:
      project === null
        ? null
        : { edited: session.edited, readAgain: async () => projectUpdate(await getProjectProfile(project.id), session.edited, form) },
    send: async (payload) => {
      const saved = project === null ? await createProject(payload) : await updateProject(project.id, payload);
      onSuccess(saved, project === null ? '已创建项目' : '已更新项目');
    },
    failureText: '保存项目失败。',
    onError,
  });

  return { session, form, update, error, busy, save };
}
