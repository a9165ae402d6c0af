import { useMemo, useRef } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { DateTimeField } from '../../../shell/ui/DateTimeField';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { TextField } from '../../../shell/ui/TextField';
import { errorText } from '../../../shell/ui/errorText';
import type { InteractionPayload, InteractionView } from '../api/activityTypes';
import { createInteraction, findInteraction, updateInteraction } from '../api/interactionsApi';
import { useOpeningCount } from '../hooks/useOpeningCount';
import { useRecordSave } from '../hooks/useRecordSave';
import { createReminder } from '../api/remindersApi';
import { OrganizationPicker, PersonPicker } from '../../person';
import { ProjectPicker } from './ProjectPicker';
import { RecordTypeSelect } from './RecordTypeSelect';
import {
  INTERACTION_TYPES,
  MOOD_TAGS,
  buildFollowUpReminder,
  checkInteractionForm,
  followUpBeforeContact,
  followUpReminderWanted,
  initialInteractionForm,
  interactionUpdate,
  type InteractionForm,
} from './interactionForm';

export interface InteractionEditorProps {
  open: boolean;
  interaction?: InteractionView | null;
  initialPersonIds?: readonly number[];
  initialOrganizationIds?: readonly number[];
  initialProjectIds?: readonly number[];
  initialDate?: Date | null;
  onClose: () => void;
  onSuccess: (saved: InteractionView | null, message: string) => void;
  onError: (message: string) => void;
}

const NO_IDS: readonly number[] = [];
const EMPTY_FORM: InteractionForm = initialInteractionForm(null, {}, new Date(0));
/** The longer texts under "更多信息". */
const MORE_TEXTS: ReadonlyArray<{ key: 'nextAction' | 'details'; label: string; height: string; placeholder: string }> = [
  { key: 'nextAction', label: '下次想做什么', height: 'min-h-16', placeholder: '可选：下次想做什么' },
  { key: 'details', label: '详细内容', height: 'min-h-20', placeholder: '可选：更完整的背景和过程' },
];
export const INTERACTION_GONE = '这条联系记录已不存在。';

/**
 * The editor mounts a fresh form for every opening, so what was typed into an earlier one,
 * closed without saving, never counts as an edit of the next.
 */
export function InteractionEditor(props: InteractionEditorProps): JSX.Element {
  const opening = useOpeningCount(props.open);
  return <InteractionEditorForm key={opening} {...props} />;
}

function InteractionEditorForm({
  open,
  interaction = null,
  initialPersonIds = NO_IDS,
  initialOrganizationIds = NO_IDS,
  initialProjectIds = NO_IDS,
  initialDate = null,
  onClose,
  onSuccess,
  onError,
}: InteractionEditorProps): JSX.Element {
  const editing = interaction !== null;
  // Lists compared by content: callers often pass a fresh array on every render.
  const personKey = initialPersonIds.join(',');
  const organizationKey = initialOrganizationIds.join(',');
  const projectKey = initialProjectIds.join(',');
  const dateKey = initialDate?.getTime() ?? null;
  const source = useMemo(
    () =>
      open
        ? initialInteractionForm(
            interaction,
            { personIds: initialPersonIds, organizationIds: initialOrganizationIds, projectIds: initialProjectIds, initialDate },
            new Date(),
          )
        : undefined,
    // The form follows the record the host holds; the initial values count once, by content.
    [open, interaction, personKey, organizationKey, projectKey, dateKey],
  );
  const session = useEditSession<InteractionForm>(source);
  const form = session.values ?? EMPTY_FORM;

  const change = (patch: Partial<InteractionForm>): void => session.setValues((current) => ({ ...current, ...patch }));

  // The interaction as stored when the save began: a follow-up time new to it asks for a reminder.
  const storedBefore = useRef<InteractionView | null>(interaction);

  // A reminder that fails leaves the interaction stored: the editor closes as after any save,
  // and says what is missing.
  const reportSaved = async (saved: InteractionView | null, payload: InteractionPayload): Promise<void> => {
    const followUp = payload.next_follow_up_at ?? null;
    const plain = editing ? '已更新联系记录' : '已记录联系';
    if (saved === null || followUp === null || !followUpReminderWanted(editing ? storedBefore.current : null, followUp)) {
      onSuccess(saved, plain);
      return;
    }
    try {
      await createReminder(buildFollowUpReminder(saved, payload, followUp));
      onSuccess(saved, '已记录联系，并创建提醒');
    } catch (failure: unknown) {
      onSuccess(saved, plain);
      onError(`已记录联系，但未能创建提醒：${errorText(failure, '保存提醒失败。')}`);
    }
  };

  const { error, busy, save } = useRecordSave<InteractionPayload>({
    check: () => checkInteractionForm(form),
    stored: editing
      ? {
          edited: session.edited,
          readAgain: async () => {
            const fresh = await findInteraction(interaction.id, interaction);
            if (fresh === null) return { error: INTERACTION_GONE };
            storedBefore.current = fresh;
            return interactionUpdate(fresh, session.edited, form);
          },
        }
      : null,
    send: async (payload) => {
      const saved = editing ? await updateInteraction(interaction.id, payload) : await createInteraction(payload);
      await reportSaved(saved, payload);
    },
    failureText: '保存联系记录失败。',
    onError,
  });

  const warning = followUpBeforeContact(form) ? '下次提醒时间不能早于联系时间。' : undefined;

  return (
    <FormDialog
      open={open}
      title={editing ? '编辑联系记录' : '记录联系'}
      onClose={onClose}
      unsaved={session.edited.length > 0}
      maxWidthClassName="max-w-2xl"
      onSubmit={() => void save()}
      submitLabel={editing ? '保存联系记录' : '记录联系'}
      busyLabel="保存中"
      busy={busy}
      submitDisabled={!session.ready}
      submitTestId="interaction-save"
      submitOnEnter
      testId="interaction-editor"
      bodyClassName="space-y-4"
      error={error}
    >
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      <div className="grid gap-4 sm:grid-cols-[1fr_12rem]">
        <PersonPicker label="联系对象" multiple allowQuickCreate selectedIds={form.personIds} onChange={(ids) => change({ personIds: ids })} />
        <RecordTypeSelect label="联系方式 *" value={form.interactionType} choices={INTERACTION_TYPES} onChange={(interactionType) => change({ interactionType })} />
      </div>
      <DateTimeField label="联系时间" required value={form.occurredAt} onChange={(value) => change({ occurredAt: value })} />
      <TextField
        label="聊了什么"
        multiline
        name="interaction-summary"
        inputClassName="min-h-20"
        value={form.summary}
        placeholder="例如：微信聊了近况，约了下周一起吃饭"
        onChange={(summary) => change({ summary })}
      />
      <fieldset>
        <legend className="mb-1.5 block text-sm font-medium text-ink-700">心情标签</legend>
        <div className="flex flex-wrap gap-1.5">
          {MOOD_TAGS.map((tag) => {
            const on = form.mood === tag.value;
            return (
              <button
                key={tag.value}
                type="button"
                aria-pressed={on}
                className={`rounded-full border px-2.5 py-1 text-sm ${on ? 'border-moss-600 bg-moss-50 text-moss-700' : 'border-paper-200 text-ink-600'}`}
                onClick={() => change({ mood: on ? null : tag.value })}
              >
                <span aria-hidden="true">{tag.emoji}</span> <span>{tag.value}</span>
              </button>
            );
          })}
        </div>
      </fieldset>
      <DateTimeField label="下次提醒我" value={form.followUpAt} onChange={(value) => change({ followUpAt: value })} warning={warning} />
      <details className="rounded-xl border border-paper-200 px-3 py-2">
        <summary className="cursor-pointer text-sm font-medium text-ink-700">更多信息</summary>
        <div className="mt-3 space-y-3">
          <TextField label="标题" name="interaction-title" value={form.title} placeholder="可为空，保存时自动生成" onChange={(title) => change({ title })} />
          <OrganizationPicker label="关联组织" multiple selectedIds={form.organizationIds} onChange={(ids) => change({ organizationIds: ids })} />
          <ProjectPicker label="关联事项，高级" multiple selectedIds={form.projectIds} onChange={(ids) => change({ projectIds: ids })} />
          {MORE_TEXTS.map(({ key, label, height, placeholder }) => (
            <TextField
              key={key}
              label={label}
              multiline
              inputClassName={height}
              value={form[key]}
              placeholder={placeholder}
              onChange={(value) => change({ [key]: value })}
            />
          ))}
        </div>
      </details>
    </FormDialog>
  );
}
