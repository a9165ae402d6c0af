import { useMemo, useState } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import { Modal } from '../../../shell/ui/Modal';
import {
  useTagChoices,
  createProject,
  getProjectProfile,
  updateProject,
  type ProjectPayload,
  type ProjectProfile,
  type ProjectView,
  type TagView,
  useOpeningCount,
  DEFAULT_ORGANIZATION_ROLE,
  DEFAULT_PERSON_ROLE,
  LEVELS,
  ORGANIZATION_ROLES,
  PERSON_ROLES,
  PROJECT_CATEGORIES,
  PROJECT_STATUSES,
} from '../../../entities/records';
import {
  buildProjectPayload,
  DEFAULT_INFLUENCE,
  emptyProjectForm,
  projectFormError,
  projectFormOf,
  projectUpdate,
  type ProjectForm,
} from '../hooks/projectPayload';
import { useOptionText } from '../hooks/useOptionText';
import { useRecordNames } from '../api/recordNames';
import { OrganizationPicker, PersonPicker } from '../../../entities/person';
import { RecordText } from '../../../shell/ui/RecordText';

export interface ProjectEditorProps {
  open: boolean;
  project: ProjectView | null;
  profile: ProjectProfile | null;
  onClose: () => void;
  onSuccess: (saved: ProjectView, message: string) => void;
  onError: (message: string) => void;
}

/** The offered values, and a stored one outside them so that it shows and is kept. */
function withStored(offered: readonly string[], stored: string | undefined): string[] {
  return stored !== undefined && stored !== '' && !offered.includes(stored) ? [...offered, stored] : [...offered];
}

const NO_TAGS: TagView[] = [];
const EMPTY_PROJECT_FORM: ProjectForm = emptyProjectForm();

function FieldLabel({ text }: { text: string }): JSX.Element {
  return <span className="mb-1.5 block text-sm font-medium text-ink-700">{text}</span>;
}

/** A fresh form for every opening: an earlier opening's unsaved typing is no edit of the next. */
export function ProjectEditor(props: ProjectEditorProps): JSX.Element {
  const opening = useOpeningCount(props.open);
  return <ProjectEditorForm key={opening} {...props} />;
}

function ProjectEditorForm({ open, project, profile, onClose, onSuccess, onError }: ProjectEditorProps): JSX.Element {
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const optionText = useOptionText();
  const tags = useTagChoices(open).data?.items ?? NO_TAGS;
  const source = useMemo(() => (open ? projectFormOf(project, profile) : undefined), [open, project, profile]);
  const session = useEditSession<ProjectForm>(source);
  const form = session.values ?? EMPTY_PROJECT_FORM;

  const personNames = useRecordNames(
    'get_person',
    form.personIds,
    new Map((profile?.people ?? []).map((member) => [member.person.id, member.person.name])),
  );
  const organizationNames = useRecordNames(
    'get_organization',
    form.organizationIds,
    new Map((profile?.organizations ?? []).map((member) => [member.organization.id, member.organization.name])),
  );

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
      const message = errorMessageOf(failure, '保存项目失败。');
      setError(message);
      onError(message);
    } finally {
      setBusy(false);
    }
  };

  const footer = (
    <div className="flex justify-end gap-2">
      <button type="button" className="app-button-secondary" onClick={onClose}>
        取消
      </button>
      <button type="button" className="app-button-primary" disabled={busy || !session.ready} onClick={() => void save()}>
        {busy ? '保存中' : '保存项目'}
      </button>
    </div>
  );

  return (
    <Modal open={open} title={project === null ? '新增项目 / 机会' : '编辑项目 / 机会'} onClose={onClose} maxWidthClassName="max-w-4xl" footer={footer}>
      <div className="space-y-5" data-testid="project-editor">
        {error !== '' && (
          <p role="alert" className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">
            {error}
          </p>
        )}
        {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
        <div className="grid gap-4 md:grid-cols-3">
          <label className="block">
            <FieldLabel text="名称 *" />
            <input className="app-input w-full" value={form.name} placeholder="例如：A 轮融资机会" onChange={(event) => update({ name: event.target.value })} />
          </label>
          <label className="block">
            <FieldLabel text="类型" />
            <select className="app-input w-full" value={form.category} onChange={(event) => update({ category: event.target.value })}>
              {withStored(PROJECT_CATEGORIES, form.category).map((category) => (
                <option key={category} value={category}>
                  {optionText(category)}
                </option>
              ))}
            </select>
          </label>
          <label className="block">
            <FieldLabel text="状态" />
            <select className="app-input w-full" value={form.status} onChange={(event) => update({ status: event.target.value })}>
              {PROJECT_STATUSES.map(([value, label]) => (
                <option key={value} value={value}>
                  {optionText(label)}
                </option>
              ))}
              {!PROJECT_STATUSES.some(([value]) => value === form.status) && <option value={form.status}>{form.status}</option>}
            </select>
          </label>
        </div>
        <div className="grid gap-4 md:grid-cols-3">
          <div>
            <FieldLabel text="优先级" />
            <div className="flex gap-1.5">
              {LEVELS.map((level) => (
                <button
                  key={level}
                  type="button"
                  aria-pressed={form.priority === level}
                  className={`h-10 w-10 rounded-xl border text-sm font-semibold ${
                    form.priority === level ? 'border-ink-950 bg-ink-950 text-white' : 'border-paper-200 bg-white text-ink-700'
                  }`}
                  onClick={() => update({ priority: level })}
                >
                  {level}
                </button>
              ))}
            </div>
          </div>
          <label className="block">
            <FieldLabel text="开始时间" />
            <input type="datetime-local" className="app-input w-full" value={form.startAt} onChange={(event) => update({ startAt: event.target.value })} />
          </label>
          <label className="block">
            <FieldLabel text="预计完成 / 关闭" />
            <input
              type="datetime-local"
              className="app-input w-full"
              value={form.expectedCloseAt}
              onChange={(event) => update({ expectedCloseAt: event.target.value })}
            />
          </label>
        </div>
        <div className="grid gap-4 md:grid-cols-2">
          <PersonPicker label="关联人物" selectedIds={form.personIds} onChange={(ids) => update({ personIds: ids })} multiple />
          <OrganizationPicker label="关联组织" selectedIds={form.organizationIds} onChange={(ids) => update({ organizationIds: ids })} multiple />
        </div>
        {form.personIds.length > 0 && (
          <div className="space-y-2 rounded-2xl border border-paper-200 bg-paper-50 p-4">
            <p className="text-sm font-medium text-ink-700">人物角色</p>
            {form.personIds.map((personId) => {
              const choice = form.personRoles[personId] ?? {};
              const name = personNames.get(personId) ?? '';
              return (
                <div key={personId} className="grid grid-cols-[1fr_10rem_8rem] items-center gap-2" data-testid="project-person-role">
                  <RecordText className="truncate text-sm text-ink-950" text={name} />
                  <select
                    aria-label="人物角色"
                    className="app-input"
                    value={choice.role ?? DEFAULT_PERSON_ROLE}
                    onChange={(event) =>
                      update({ personRoles: { ...form.personRoles, [personId]: { ...choice, role: event.target.value } } })
                    }
                  >
                    {withStored(PERSON_ROLES, choice.role).map((role) => (
                      <option key={role} value={role}>
                        {optionText(role)}
                      </option>
                    ))}
                  </select>
                  <select
                    aria-label="影响力"
                    className="app-input"
                    value={choice.influence_level ?? DEFAULT_INFLUENCE}
                    onChange={(event) =>
                      update({
                        personRoles: { ...form.personRoles, [personId]: { ...choice, influence_level: Number(event.target.value) } },
                      })
                    }
                  >
                    {[...new Set([...LEVELS, choice.influence_level ?? DEFAULT_INFLUENCE])].map((level) => (
                      <option key={level} value={level}>
                        {`${optionText('影响力')} ${level}`}
                      </option>
                    ))}
                  </select>
                </div>
              );
            })}
          </div>
        )}
        {form.organizationIds.length > 0 && (
          <div className="space-y-2 rounded-2xl border border-paper-200 bg-paper-50 p-4">
            <p className="text-sm font-medium text-ink-700">组织角色</p>
            {form.organizationIds.map((organizationId) => {
              const role = form.organizationRoles[organizationId]?.role;
              const name = organizationNames.get(organizationId) ?? '';
              return (
                <div key={organizationId} className="grid grid-cols-[1fr_10rem] items-center gap-2">
                  <RecordText className="truncate text-sm text-ink-950" text={name} />
                  <select
                    aria-label="组织角色"
                    className="app-input"
                    value={role ?? DEFAULT_ORGANIZATION_ROLE}
                    onChange={(event) =>
                      update({ organizationRoles: { ...form.organizationRoles, [organizationId]: { role: event.target.value } } })
                    }
                  >
                    {withStored(ORGANIZATION_ROLES, role).map((option) => (
                      <option key={option} value={option}>
                        {optionText(option)}
                      </option>
                    ))}
                  </select>
                </div>
              );
            })}
          </div>
        )}
        <div>
          <FieldLabel text="标签" />
          {tags.length === 0 ? (
            <p className="text-sm text-ink-500">暂无标签。</p>
          ) : (
            <div className="flex flex-wrap gap-1.5">
              {tags.map((tag) => {
                const chosen = form.tagIds.includes(tag.id);
                return (
                  <button
                    key={tag.id}
                    type="button"
                    aria-pressed={chosen}
                    className={`rounded-full border px-3 py-1 text-xs font-medium ${chosen ? 'text-white' : 'border-paper-200 bg-white text-ink-700'}`}
                    style={chosen ? { backgroundColor: tag.color || '#111827', borderColor: tag.color || '#111827' } : undefined}
                    onClick={() => update({ tagIds: chosen ? form.tagIds.filter((id) => id !== tag.id) : [...form.tagIds, tag.id] })}
                  >
                    <RecordText text={tag.name} />
                  </button>
                );
              })}
            </div>
          )}
        </div>
        <div className="grid gap-4 md:grid-cols-2">
          <label className="block">
            <FieldLabel text="描述" />
            <textarea
              className="app-input h-28 w-full py-2"
              value={form.description}
              placeholder="项目背景、目标和判断"
              onChange={(event) => update({ description: event.target.value })}
            />
          </label>
          <label className="block">
            <FieldLabel text="备注" />
            <textarea
              className="app-input h-28 w-full py-2"
              value={form.notes}
              placeholder="内部备注、风险、后续观察"
              onChange={(event) => update({ notes: event.target.value })}
            />
          </label>
        </div>
      </div>
    </Modal>
  );
}
