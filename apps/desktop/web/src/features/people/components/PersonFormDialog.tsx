import { useEffect, useMemo, useState, type ReactNode } from 'react';
import {
  tagTint,
  usePerson,
  createPerson,
  getPersonProfile,
  updatePerson,
  type OrganizationBrief,
  type OrganizationView,
  type PersonView,
  type TagView,
  PersonAvatar,
  PersonPicker,
} from '../../../entities/person';
import { Choice, RecordChoice, TypeChoice } from '../../../shell/ui/Choice';
import { ChevronDown, Plus, Star } from 'lucide-react';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { Modal } from '../../../shell/ui/Modal';
import { RecordText } from '../../../shell/ui/RecordText';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import { createOrganization, createRelationship, createTag } from '../api/referenceApi';
import { errorText } from '../hooks/errorText';
import {
  emptyPersonForm,
  personChangesPayload,
  personFormToPayload,
  personToForm,
  relatedRelationships,
  type PersonForm,
} from '../hooks/personForm';
import { AvatarChooser } from './AvatarChooser';
import { AVATAR_FORMAT_MESSAGE, AvatarUploadError, AVATAR_READ_MESSAGE, downscaleAvatar, isAvatarFile } from './avatarUpload';
import { SocialAccountsEditor } from './SocialAccountsEditor';

export interface PersonFormDialogProps {
  open: boolean;
  /** The edited person's id; null for a new person. */
  personId: number | null;
  organizations: OrganizationBrief[];
  tags: TagView[];
  relationshipTypes: string[];
  /** The names of the types the person recorded; the others offered are the page's own. */
  recordedTypes?: readonly string[];
  onOrganizationCreated: (organization: OrganizationView) => void;
  onTagCreated: (tag: TagView) => void;
  onClose: () => void;
  onSaved: (person: PersonView) => void;
}

export const UNSAVED_CLOSE_QUESTION = '修改尚未保存，确定关闭编辑窗口？';

function Field({ label, children }: { label: string; children: ReactNode }): JSX.Element {
  return (
    <label className="flex flex-col gap-1.5">
      <span className="text-sm font-medium text-ink-700">{label}</span>
      {children}
    </label>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }): JSX.Element {
  return (
    <section className="flex flex-col gap-3">
      <h3 className="text-sm font-semibold text-ink-950">{title}</h3>
      {children}
    </section>
  );
}

const LEVELS = ['1', '2', '3', '4', '5'];

export function PersonFormDialog({
  open,
  personId,
  organizations,
  tags,
  relationshipTypes,
  recordedTypes = [],
  onOrganizationCreated,
  onTagCreated,
  onClose,
  onSaved,
}: PersonFormDialogProps): JSX.Element {
  // The form reads the person itself, so that a change made elsewhere reaches it while it is open.
  const personRead = usePerson(personId);
  const emptyForm = useMemo(emptyPersonForm, []);
  const source = useMemo(
    () => (personId === null ? emptyForm : personRead.data === undefined ? undefined : personToForm(personRead.data)),
    [personId, emptyForm, personRead.data],
  );
  const session = useEditSession<PersonForm>(source);
  const form = session.values ?? emptyForm;
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [chooserOpen, setChooserOpen] = useState(false);
  const [newTag, setNewTag] = useState('');
  const [newOrganization, setNewOrganization] = useState('');
  // What a save that stopped half-way already wrote: a retry updates that person and skips
  // the relationships already made, instead of writing them twice.
  const [writtenId, setWrittenId] = useState<number | null>(personId);
  const [linkedIds, setLinkedIds] = useState<number[]>([]);
  const setSelectedPerson = useNavigationStore((state) => state.setSelectedPerson);
  const setSelectedProfile = useNavigationStore((state) => state.setSelectedProfile);
  const dirty = session.edited.length > 0;
  // A person who cannot be read now is not saved over: what the record holds is unknown.
  const saveable = session.ready && !personRead.isError;
  const set = <K extends keyof PersonForm>(key: K, value: PersonForm[K]): void => {
    setNotice(null);
    session.set(key, value);
  };
  const setForm = (update: (current: PersonForm) => PersonForm): void => {
    setNotice(null);
    session.setValues(update);
  };

  useEffect(() => {
    if (personRead.data !== undefined) setSelectedPerson(personRead.data);
  }, [personRead.data, setSelectedPerson]);

  const close = (): void => {
    if (dirty && !window.confirm(UNSAVED_CLOSE_QUESTION)) return;
    onClose();
  };

  const takeFile = async (file: File): Promise<void> => {
    if (!isAvatarFile(file)) {
      setError(AVATAR_FORMAT_MESSAGE);
      return;
    }
    try {
      set('avatar', await downscaleAvatar(file));
      setChooserOpen(false);
    } catch (failure: unknown) {
      setError(failure instanceof AvatarUploadError ? failure.message : AVATAR_READ_MESSAGE);
    }
  };

  const addTag = async (): Promise<void> => {
    const name = newTag.trim();
    if (name === '') {
      setError('标签名称不能为空。');
      return;
    }
    try {
      const tag = await createTag(name);
      onTagCreated(tag);
      setForm((current) => ({ ...current, tag_ids: [...current.tag_ids, String(tag.id)] }));
      setNewTag('');
    } catch (failure: unknown) {
      setError(errorText(failure));
    }
  };

  const addOrganization = async (): Promise<void> => {
    const name = newOrganization.trim();
    if (name === '') {
      setError('组织名称不能为空。');
      return;
    }
    try {
      const organization = await createOrganization(name);
      onOrganizationCreated(organization);
      set('organization_id', String(organization.id));
      setNewOrganization('');
    } catch (failure: unknown) {
      setError(errorText(failure));
    }
  };

  const save = async (): Promise<void> => {
    if (!saveable || session.base === undefined) return;
    if (form.name.trim() === '') {
      setError('人物姓名不能为空。');
      return;
    }
    const pending = form.related_person_ids.filter((id) => !linkedIds.includes(id));
    // A new person is written whole; an existing one gets only what the person edited.
    const payload = writtenId === null ? personFormToPayload(form) : personChangesPayload(session.base, form);
    const targets = writtenId === null ? pending : pending.filter((id) => id !== writtenId);
    if (payload === null && targets.length === 0) {
      setError(null);
      setNotice(NOTHING_TO_SAVE);
      return;
    }
    setSaving(true);
    setError(null);
    setNotice(null);
    try {
      let savedId = writtenId;
      let saved: PersonView | null = personRead.data ?? null;
      if (payload !== null) {
        saved = writtenId === null ? await createPerson(payload) : await updatePerson(writtenId, payload);
        savedId = saved.id;
        setWrittenId(saved.id);
        setSelectedPerson(saved);
        setSelectedProfile(await getPersonProfile(saved.id));
      }
      if (savedId === null) return;
      const requests = relatedRelationships(savedId, pending, form.related_relation_type, form.related_strength, form.related_notes);
      for (const request of requests) {
        await createRelationship(request);
        setLinkedIds((current) => [...current, request.target_person_id]);
      }
      if (saved !== null) onSaved(saved);
      else onClose();
    } catch (failure: unknown) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  const toggleTag = (id: string): void =>
    setForm((current) => ({
      ...current,
      tag_ids: current.tag_ids.includes(id) ? current.tag_ids.filter((value) => value !== id) : [...current.tag_ids, id],
    }));

  const footer = (
    <div className="flex items-center justify-between gap-3">
      <span className={`text-sm ${dirty ? 'text-amber-700' : 'text-ink-500'}`}>{dirty ? '有未保存的修改' : '当前内容已保存'}</span>
      <div className="flex gap-2">
        <button type="button" className="app-button-secondary h-9 px-4 text-sm" onClick={close}>
          取消
        </button>
        <button type="button" className="app-button-primary h-9 px-4 text-sm" disabled={saving || !saveable} onClick={() => void save()}>
          {personId === null ? '添加人物' : '保存修改'}
        </button>
      </div>
    </div>
  );

  return (
    <>
      <Modal open={open} title={personId === null ? '新增人物' : '编辑人物'} onClose={close} footer={footer} maxWidthClassName="max-w-5xl">
        <div className="flex flex-col gap-6">
          {personRead.isError && (
            <div role="alert" className="flex flex-wrap items-center gap-3 rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
              <span>{errorMessageOf(personRead.error)}</span>
              <button type="button" className="app-button-secondary h-8 px-3 text-sm" disabled={personRead.isFetching} onClick={() => void personRead.refetch()}>
                重试
              </button>
            </div>
          )}
          {!session.ready && !personRead.isError && <p className="text-sm text-ink-500">正在加载人物</p>}
          {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
          {error !== null && (
            <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
              {error}
            </p>
          )}
          {notice !== null && (
            <p role="status" className="rounded-xl border border-paper-200 bg-paper-50 px-3 py-2 text-sm text-ink-700">
              {notice}
            </p>
          )}
          <Section title="基础信息">
            <div className="grid gap-4 md:grid-cols-[auto_1fr]">
              <div className="flex flex-col items-center gap-2">
                <button
                  type="button"
                  className="flex flex-col items-center gap-1.5 rounded-2xl border border-dashed border-paper-300 px-3 py-3 text-xs text-ink-500 hover:border-moss-500"
                  onClick={() => setChooserOpen(true)}
                >
                  <PersonAvatar name={form.name} avatar={form.avatar} size="lg" />
                  <span className="max-w-[9rem] text-center">{form.avatar !== '' ? '点击更换头像' : '点击选择内置头像或上传图片'}</span>
                </button>
                <div className="flex gap-1">
                  {form.avatar !== '' && (
                    <button type="button" className="app-button-ghost h-7 px-2 text-xs" onClick={() => set('avatar', '')}>
                      移除
                    </button>
                  )}
                  <button type="button" className="app-button-ghost h-7 px-2 text-xs" onClick={() => setChooserOpen(true)}>
                    上传
                  </button>
                </div>
              </div>
              <div className="grid gap-3 md:grid-cols-2">
                <Field label="姓名">
                  <input className="app-input" placeholder="姓名 *" value={form.name} onChange={(event) => set('name', event.target.value)} />
                </Field>
                <Field label="我与此人的关系分类">
                  <select className="app-input" value={form.relationship_type} onChange={(event) => set('relationship_type', event.target.value)}>
                    <Choice value="">未分类</Choice>
                    {[...new Set([...relationshipTypes, ...(form.relationship_type !== '' ? [form.relationship_type] : [])])].map((name) => (
                      <TypeChoice key={name} name={name} recorded={recordedTypes} />
                    ))}
                  </select>
                </Field>
                <Field label="手机">
                  <input className="app-input" placeholder="手机号码" value={form.phone} onChange={(event) => set('phone', event.target.value)} />
                </Field>
                <div className="flex flex-col gap-1.5">
                  <span className="text-sm font-medium text-ink-700">标记</span>
                  <label className="inline-flex h-10 items-center gap-2 text-sm text-ink-700">
                    <input type="checkbox" checked={form.is_starred} onChange={(event) => set('is_starred', event.target.checked)} />
                    <Star size={14} className="text-amber-500" aria-hidden="true" />
                    标星密友
                  </label>
                </div>
              </div>
            </div>
            <SocialAccountsEditor accounts={form.social_accounts} onChange={(accounts) => set('social_accounts', accounts)} />
          </Section>
          <Section title="添加关联人">
            <PersonPicker
              label="关联人"
              multiple
              searchOnly
              selectedIds={form.related_person_ids}
              excludeIds={writtenId === null ? [] : [writtenId]}
              onChange={(ids) => set('related_person_ids', ids)}
            />
            <div className="grid gap-3 md:grid-cols-2">
              <Field label="此人与关联人的关系类型">
                <select className="app-input" value={form.related_relation_type} onChange={(event) => set('related_relation_type', event.target.value)}>
                  {[...new Set([form.related_relation_type, ...relationshipTypes])].map((name) => (
                    <TypeChoice key={name} name={name} recorded={recordedTypes} />
                  ))}
                </select>
              </Field>
              <div className="flex flex-col gap-1.5">
                <span className="text-sm font-medium text-ink-700">关系强度</span>
                <div className="flex gap-1.5">
                  {[1, 2, 3, 4, 5].map((strength) => (
                    <button
                      key={strength}
                      type="button"
                      aria-pressed={form.related_strength === strength}
                      className={`h-9 w-9 rounded-lg border text-sm ${
                        form.related_strength === strength ? 'border-moss-600 bg-moss-600 text-white' : 'border-paper-300 bg-white text-ink-700'
                      }`}
                      onClick={() => set('related_strength', strength)}
                    >
                      {strength}
                    </button>
                  ))}
                </div>
              </div>
            </div>
            <textarea
              className="app-input min-h-[64px]"
              placeholder="关系背景或介绍来源"
              value={form.related_notes}
              onChange={(event) => set('related_notes', event.target.value)}
            />
          </Section>
          <Section title="标签">
            <div className="flex flex-wrap gap-1.5">
              {tags.map((tag) => {
                const selected = form.tag_ids.includes(String(tag.id));
                return (
                  <button
                    key={tag.id}
                    type="button"
                    aria-pressed={selected}
                    className={`rounded-full border px-2.5 py-1 text-xs font-medium ${selected ? 'text-ink-800' : 'border-paper-200 text-ink-600'}`}
                    style={selected ? tagTint(tag.color) : undefined}
                    onClick={() => toggleTag(String(tag.id))}
                  >
                    <RecordText text={tag.name} />
                  </button>
                );
              })}
            </div>
            <div className="flex gap-2">
              <input className="app-input flex-1" placeholder="快速创建标签" value={newTag} onChange={(event) => setNewTag(event.target.value)} />
              <button type="button" className="app-button-secondary inline-flex h-10 items-center gap-1 px-3 text-sm" onClick={() => void addTag()}>
                <Plus size={14} aria-hidden="true" />
                创建并选择标签
              </button>
            </div>
          </Section>
          <Field label="备注">
            <textarea className="app-input min-h-[80px]" value={form.notes} onChange={(event) => set('notes', event.target.value)} />
          </Field>
          <details className="group rounded-xl border border-paper-200 bg-white/50 px-4 py-3">
            <summary className="flex cursor-pointer list-none items-center justify-between text-sm font-semibold text-ink-950">
              更多信息
              <ChevronDown size={14} className="transition-transform group-open:rotate-180" aria-hidden="true" />
            </summary>
            <div className="mt-4 grid gap-3 md:grid-cols-2">
              <Field label="邮箱">
                <input className="app-input" value={form.email} onChange={(event) => set('email', event.target.value)} />
              </Field>
              <Field label="城市">
                <input className="app-input" value={form.city} onChange={(event) => set('city', event.target.value)} />
              </Field>
              <Field label="组织">
                <select className="app-input" value={form.organization_id} onChange={(event) => set('organization_id', event.target.value)}>
                  <Choice value="">不关联组织</Choice>
                  {organizations.map((organization) => (
                    <RecordChoice key={organization.id} value={String(organization.id)} text={organization.name} />
                  ))}
                </select>
              </Field>
              <Field label="职位">
                <input className="app-input" value={form.title} onChange={(event) => set('title', event.target.value)} />
              </Field>
              <div className="grid grid-cols-3 gap-2 md:col-span-2">
                {(
                  [
                    ['importance', '重要度'],
                    ['closeness', '亲密度'],
                    ['trust_level', '信任度'],
                  ] as const
                ).map(([key, label]) => (
                  <select key={key} aria-label={label} className="app-input" value={form[key]} onChange={(event) => set(key, event.target.value)}>
                    {LEVELS.map((level) => (
                      <Choice key={level} value={level}>
                        {`${label} ${level}`}
                      </Choice>
                    ))}
                  </select>
                ))}
              </div>
              <Field label="生日">
                <input type="date" className="app-input" value={form.birthday} onChange={(event) => set('birthday', event.target.value)} />
              </Field>
              <Field label="纪念日">
                <input type="date" className="app-input" value={form.anniversary} onChange={(event) => set('anniversary', event.target.value)} />
              </Field>
              <Field label="下次主动联系时间">
                <input
                  type="datetime-local"
                  className="app-input"
                  value={form.next_follow_up_at}
                  onChange={(event) => set('next_follow_up_at', event.target.value)}
                />
              </Field>
              <Field label="信息来源">
                <input className="app-input" placeholder="例如通讯录、会议、朋友介绍" value={form.source} onChange={(event) => set('source', event.target.value)} />
              </Field>
              <Field label="喜好">
                <input className="app-input" placeholder="兴趣、偏好、常聊话题" value={form.preferences} onChange={(event) => set('preferences', event.target.value)} />
              </Field>
              <Field label="忌讳 / 注意事项">
                <input className="app-input" placeholder="沟通禁忌、需要留意的事项" value={form.cautions} onChange={(event) => set('cautions', event.target.value)} />
              </Field>
              <div className="flex gap-2 md:col-span-2">
                <input
                  className="app-input flex-1"
                  placeholder="快速创建组织"
                  value={newOrganization}
                  onChange={(event) => setNewOrganization(event.target.value)}
                />
                <button type="button" className="app-button-secondary inline-flex h-10 items-center gap-1 px-3 text-sm" onClick={() => void addOrganization()}>
                  <Plus size={14} aria-hidden="true" />
                  创建并选择组织
                </button>
              </div>
            </div>
          </details>
        </div>
      </Modal>
      <AvatarChooser
        open={chooserOpen}
        value={form.avatar}
        onClose={() => setChooserOpen(false)}
        onChoose={(value) => {
          set('avatar', value);
          setChooserOpen(false);
        }}
        onClear={() => {
          set('avatar', '');
          setChooserOpen(false);
        }}
        onFile={(file) => void takeFile(file)}
      />
    </>
  );
}
