import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DateTimeField } from '../../../shell/ui/DateTimeField';
import { Modal } from '../../../shell/ui/Modal';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import type { ReminderView } from '../api/activityTypes';
import { createReminder, updateReminder } from '../api/remindersApi';
import { navigateTo } from '../hooks/navigateTo';
import { OrganizationPicker, PersonPicker } from '../../people';
import { ProjectPicker } from './ProjectPicker';
import {
  REMINDER_TYPES,
  buildReminderPayload,
  dueTimeHasPassed,
  initialReminderForm,
  linkedInteractionId,
  reminderFormError,
  type ReminderForm,
} from './reminderForm';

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

export function ReminderEditor({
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
  // Choices inside a select are not rewritten by the page translator: they are translated here.
  const { t } = useTranslation();
  const [form, setForm] = useState<ReminderForm>(EMPTY_FORM);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const initials = {
    personId: initialPersonId,
    organizationId: initialOrganizationId,
    interactionId: initialInteractionId,
    projectId: initialProjectId,
    titleHint,
  };
  const interactionId = linkedInteractionId(reminder, initials);

  useEffect(() => {
    if (!open) return;
    setForm(
      initialReminderForm(reminder, {
        personId: initialPersonId,
        organizationId: initialOrganizationId,
        interactionId: initialInteractionId,
        projectId: initialProjectId,
        titleHint,
      }),
    );
    setError('');
  }, [open, reminder, initialPersonId, initialOrganizationId, initialInteractionId, initialProjectId, titleHint]);

  const editing = reminder !== null;
  const change = (patch: Partial<ReminderForm>): void => setForm((current) => ({ ...current, ...patch }));

  const save = async (): Promise<void> => {
    const problem = reminderFormError(form, interactionId);
    if (problem !== null) {
      setError(problem);
      return;
    }
    setSaving(true);
    setError('');
    const payload = buildReminderPayload(form, reminder, interactionId);
    try {
      const saved = editing ? await updateReminder(reminder.id, payload) : await createReminder(payload);
      onSuccess(saved, editing ? '已更新提醒' : '已创建提醒');
    } catch (failure: unknown) {
      const message = errorMessageOf(failure, '保存提醒失败。');
      setError(message);
      onError(message);
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open={open}
      title={editing ? '编辑提醒' : '新增提醒'}
      onClose={onClose}
      maxWidthClassName="max-w-xl"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary" onClick={onClose}>
            取消
          </button>
          <button type="button" className="app-button-primary" disabled={saving} data-testid="reminder-save" onClick={() => void save()}>
            {saving ? '保存中' : editing ? '保存提醒' : '创建提醒'}
          </button>
        </div>
      }
    >
      <form
        className="space-y-4"
        data-testid="reminder-editor"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        {error !== '' && (
          <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
            {error}
          </p>
        )}
        <label className="block">
          <span className="mb-1.5 block text-sm font-medium text-ink-700">标题 *</span>
          <input
            className="app-input w-full"
            name="reminder-title"
            value={form.title}
            placeholder="例如：周末问候一下"
            onChange={(event) => change({ title: event.target.value })}
          />
        </label>
        <label className="block">
          <span className="mb-1.5 block text-sm font-medium text-ink-700">类型 *</span>
          <select className="app-input w-full" value={form.reminderType} onChange={(event) => change({ reminderType: event.target.value })}>
            {REMINDER_TYPES.map((type) => (
              <option key={type} value={type}>
                {t(type)}
              </option>
            ))}
            {!(REMINDER_TYPES as readonly string[]).includes(form.reminderType) && (
              <option value={form.reminderType}>{form.reminderType}</option>
            )}
          </select>
        </label>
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
                onClose();
                navigateTo(`/persons?person=${String(person)}`);
              }}
            >
              立即联系
            </button>
          </div>
        )}
        <label className="block">
          <span className="mb-1.5 block text-sm font-medium text-ink-700">提醒内容</span>
          <textarea
            className="app-input min-h-20 w-full"
            value={form.notes}
            placeholder="例如：问问近况，顺便约下次吃饭"
            onChange={(event) => change({ notes: event.target.value })}
          />
        </label>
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
      </form>
    </Modal>
  );
}
