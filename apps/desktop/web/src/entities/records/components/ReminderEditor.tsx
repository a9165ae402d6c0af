import { useMemo } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { mayCloseEditor } from '../../../shell/forms/unsavedClose';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { DateTimeField } from '../../../shell/ui/DateTimeField';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { TextField } from '../../../shell/ui/TextField';
import type { ReminderPayload, ReminderView } from '../api/activityTypes';
import { createReminder, findReminder, updateReminder } from '../api/remindersApi';
import { useOpeningCount } from '../hooks/useOpeningCount';
import { useRecordSave } from '../hooks/useRecordSave';
import { OrganizationPicker, PersonPicker } from '../../person';
import { ProjectPicker } from './ProjectPicker';
import { RecordTypeSelect } from './RecordTypeSelect';
import {
  REMINDER_TYPES,
  buildReminderPayload,
  dueTimeHasPassed,
  initialReminderForm,
  linkedInteractionId,
  reminderFormError,
  reminderUpdate,
  type ReminderForm,
} from './reminderForm';
import { openAddress } from '../../../shell/navigation/openAddress';

export interface ReminderEditorProps {
  open: boolean;
  reminder?: ReminderView | null;
  initialPersonId?: number | null;
  initialOrganizationId?: number | null;
  initialInteractionId?: number | null;
  initialProjectId?: number | null;
  titleHint?: string;
  onClose: () => void;
  onSuccess: (saved: ReminderView | null, message: string) => void;
  onError: (message: string) => void;
}

const EMPTY_FORM: ReminderForm = {
  title: '',
  reminderType: REMINDER_TYPES[0],
  dueAt: '',
  personId: null,
  organizationId: null,
  projectId: null,
  notes: '',
};

export const REMINDER_GONE = '这条提醒已不存在。';

/** A fresh form for every opening: an earlier opening's unsaved typing is no edit of the next. */
export function ReminderEditor(props: ReminderEditorProps): JSX.Element {
  const opening = useOpeningCount(props.open);
  return <ReminderEditorForm key={opening} {...props} />;
}

function ReminderEditorForm({
  open,
  reminder = null,
  initialPersonId = null,
  initialOrganizationId = null,
  initialInteractionId = null,
  initialProjectId = null,
  titleHint,
  onClose,
  onSuccess,
  onError,
}: ReminderEditorProps): JSX.Element {
  const initials = {
    personId: initialPersonId,
    organizationId: initialOrganizationId,
    interactionId: initialInteractionId,
    projectId: initialProjectId,
    titleHint,
  };
  const interactionId = linkedInteractionId(reminder, initials);
  const source = useMemo(
    () => (open ? initialReminderForm(reminder, initials) : undefined),
    [open, reminder, initialPersonId, initialOrganizationId, initialInteractionId, initialProjectId, titleHint],
  );
  const session = useEditSession<ReminderForm>(source);
  const form = session.values ?? EMPTY_FORM;

  const editing = reminder !== null;
  const unsaved = session.edited.length > 0;
  const change = (patch: Partial<ReminderForm>): void => session.setValues((current) => ({ ...current, ...patch }));

  const { error, busy, save } = useRecordSave<ReminderPayload>({
    check: () => {
      const problem = reminderFormError(form, interactionId);
      return problem !== null ? { error: problem } : { payload: buildReminderPayload(form, null, interactionId) };
    },
    stored: editing
      ? {
          edited: session.edited,
          readAgain: async () => {
            const fresh = await findReminder(reminder.id, reminder);
            return fresh === null ? { error: REMINDER_GONE } : reminderUpdate(fresh, session.edited, form);
          },
        }
      : null,
    send: async (payload) => {
      const saved = editing ? await updateReminder(reminder.id, payload) : await createReminder(payload);
      onSuccess(saved, editing ? '已更新提醒' : '已创建提醒');
    },
    failureText: '保存提醒失败。',
    onError,
  });

  return (
    <FormDialog
      open={open}
      title={editing ? '编辑提醒' : '新增提醒'}
      onClose={onClose}
      unsaved={unsaved}
      maxWidthClassName="max-w-xl"
      onSubmit={() => void save()}
      submitLabel={editing ? '保存提醒' : '创建提醒'}
      busyLabel="保存中"
      busy={busy}
      submitDisabled={!session.ready}
      submitTestId="reminder-save"
      submitOnEnter
      testId="reminder-editor"
      bodyClassName="space-y-4"
      error={error}
    >
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      <TextField
        label="标题 *"
        name="reminder-title"
        value={form.title}
        placeholder="例如：周末问候一下"
        onChange={(title) => change({ title })}
      />
      <RecordTypeSelect label="类型 *" value={form.reminderType} choices={REMINDER_TYPES} onChange={(reminderType) => change({ reminderType })} />
      <DateTimeField
        label="什么时候提醒"
        required
        value={form.dueAt}
        onChange={(value) => change({ dueAt: value })}
        warning={dueTimeHasPassed(form.dueAt, new Date()) ? '提醒时间早于当前时间，保存后会立即成为逾期提醒。' : undefined}
      />
      <PersonPicker
        label="提醒谁"
        selectedIds={form.personId === null ? [] : [form.personId]}
        onChange={(ids) => change({ personId: ids[0] ?? null })}
      />
      {form.personId !== null && (
        <div className="flex items-center justify-between rounded-xl border border-paper-200 px-3 py-2 text-sm">
          <span className="text-ink-600">联系方式</span>
          <button
            type="button"
            className="app-button-ghost"
            onClick={() => {
              const person = form.personId;
              if (!mayCloseEditor(unsaved)) return;
              onClose();
              openAddress(`/persons?person=${String(person)}`);
            }}
          >
            立即联系
          </button>
        </div>
      )}
      <TextField
        label="提醒内容"
        multiline
        inputClassName="min-h-20"
        value={form.notes}
        placeholder="例如：问问近况，顺便约下次吃饭"
        onChange={(notes) => change({ notes })}
      />
      <details className="rounded-xl border border-paper-200 px-3 py-2">
        <summary className="cursor-pointer text-sm font-medium text-ink-700">更多信息</summary>
        <div className="mt-3 space-y-3">
          <OrganizationPicker
            label="关联组织"
            selectedIds={form.organizationId === null ? [] : [form.organizationId]}
            onChange={(ids) => change({ organizationId: ids[0] ?? null })}
          />
          <ProjectPicker
            label="关联事项，高级"
            selectedIds={form.projectId === null ? [] : [form.projectId]}
            onChange={(ids) => change({ projectId: ids[0] ?? null })}
          />
        </div>
      </details>
    </FormDialog>
  );
}
