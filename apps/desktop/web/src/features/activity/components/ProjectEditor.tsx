import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { TextField } from '../../../shell/ui/TextField';
import { useTagChoices, useOpeningCount, type ProjectProfile, type ProjectView, type TagView } from '../../../entities/records';
import { OrganizationPicker, PersonPicker } from '../../../entities/person';
import { useProjectEditorForm } from '../hooks/useProjectEditorForm';
import { ProjectBasicsFields } from './ProjectBasicsFields';
import { ProjectRoleChoices } from './ProjectRoleChoices';
import { ProjectTagChoices } from './ProjectTagChoices';

export interface ProjectEditorProps {
  open: boolean;
  project: ProjectView | null;
  profile: ProjectProfile | null;
  onClose: () => void;
  onSuccess: (saved: ProjectView, message: string) => void;
  onError: (message: string) => void;
}

const NO_TAGS: TagView[] = [];

const NOTE_FIELDS: ReadonlyArray<{ key: 'description' | 'notes'; label: string; placeholder: string }> = [
  { key: 'description', label: '描述', placeholder: '项目背景、目标和判断' },
  { key: 'notes', label: '备注', placeholder: '内部备注、风险、后续观察' },
];

/** A fresh form for every opening: an earlier opening's unsaved typing is no edit of the next. */
export function ProjectEditor(props: ProjectEditorProps): JSX.Element {
  const opening = useOpeningCount(props.open);
  return <ProjectEditorForm key={opening} {...props} />;
}

function ProjectEditorForm(props: ProjectEditorProps): JSX.Element {
  const { open, project, profile, onClose } = props;
  const { session, form, update, error, busy, save } = useProjectEditorForm(props);
  const tags = useTagChoices(open).data?.items ?? NO_TAGS;

  return (
    <FormDialog
      open={open}
      title={project === null ? '新增项目 / 机会' : '编辑项目 / 机会'}
      onClose={onClose}
      unsaved={session.edited.length > 0}
      maxWidthClassName="max-w-4xl"
      onSubmit={() => void save()}
      submitLabel="保存项目"
      busyLabel="保存中"
      busy={busy}
      submitDisabled={!session.ready}
      error={error}
      testId="project-editor"
      bodyClassName="space-y-5"
    >
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      <ProjectBasicsFields form={form} onChange={update} />
      <div className="grid gap-4 md:grid-cols-2">
        <PersonPicker label="关联人物" selectedIds={form.personIds} onChange={(ids) => update({ personIds: ids })} multiple />
        <OrganizationPicker label="关联组织" selectedIds={form.organizationIds} onChange={(ids) => update({ organizationIds: ids })} multiple />
      </div>
      <ProjectRoleChoices form={form} profile={profile} onChange={update} />
      <ProjectTagChoices tags={tags} chosenIds={form.tagIds} onChange={(tagIds) => update({ tagIds })} />
      <div className="grid gap-4 md:grid-cols-2">
        {NOTE_FIELDS.map(({ key, label, placeholder }) => (
          <TextField
            key={key}
            label={label}
            multiline
            value={form[key]}
            placeholder={placeholder}
            inputClassName="h-28 py-2"
            onChange={(value) => update({ [key]: value })}
          />
        ))}
      </div>
    </FormDialog>
  );
}
