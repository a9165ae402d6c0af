import { useMemo, useState } from 'react';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession, type EditSession } from '../../../shell/forms/useEditSession';
import { errorText } from '../../../shell/ui/errorText';
import {
  createProject,
  getProjectProfile,
  updateProject,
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
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const source = useMemo(() => (open ? projectFormOf(project, profile) : undefined), [open, project, profile]);
  const session = useEditSession<ProjectForm>(source);
  const form = session.values ?? EMPTY_PROJECT_FORM;

  const update = (change: Partial<ProjectForm>): void => session.setValues((previous) => ({ ...previous, ...change }));

  const payloadToSend = async (): Promise<{ payload: ProjectPayload } | { error: string } | null> => {
    const invalid = projectFormError(form);
    if (invalid !== null) return { error: invalid };
    if (project === null) return { payload: buildProjectPayload(form, null, null) };
    if (session.edited.length === 0) return null;
    return projectUpdate(await getProjectProfile(project.id), session.edited, form);
  };

  const save = async (): Promise<void> => {
    setBusy(true);
    setError('');
    try {
      const checked = await payloadToSend();
      if (checked === null) {
        setError(NOTHING_TO_SAVE);
        return;
      }
      if ('error' in checked) {
        setError(checked.error);
        return;
      }
      const saved = project === null ? await createProject(checked.payload) : await updateProject(project.id, checked.payload);
      onSuccess(saved, project === null ? '已创建项目' : '已更新项目');
    } catch (failure: unknown) {
      const message = errorText(failure, '保存项目失败。');
      setError(message);
      onError(message);
    } finally {
      setBusy(false);
    }
  };

  return { session, form, update, error, busy, save };
}
