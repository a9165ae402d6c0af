import { daysFromNowAtNine, parseDateTimeValue, toDateTimeLocalValue, toIsoTimestamp } from '../../../shell/i18n/dateTime';
import { editsOnto } from '../hooks/editsOnto';
import type { ReminderPayload, ReminderView } from '../api/activityTypes';

export const REMINDER_TYPES = ['联系提醒', '生日提醒', '纪念日', '资料提醒', '其他'] as const;
export const DEFAULT_REMINDER_TYPE = '联系提醒';

export interface ReminderForm {
  title: string;
  reminderType: string;
  /** Local date-and-time text as the input holds it. */
  dueAt: string;
  personId: number | null;
  organizationId: number | null;
  projectId: number | null;
  notes: string;
}

export interface ReminderInitials {
  personId?: number | null;
  organizationId?: number | null;
  interactionId?: number | null;
  projectId?: number | null;
  titleHint?: string;
}

function firstOf(...values: Array<number | null | undefined>): number | null {
  for (const value of values) if (typeof value === 'number' && Number.isFinite(value)) return value;
  return null;
}

/** The form as it opens: the edited reminder's values, else the initial ones, else defaults. */
export function initialReminderForm(reminder: ReminderView | null, initials: ReminderInitials): ReminderForm {
  const due = reminder !== null ? toDateTimeLocalValue(reminder.due_at) : '';
  return {
    title: reminder?.title ?? initials.titleHint ?? '',
    reminderType: reminder !== null && reminder.reminder_type !== '' ? reminder.reminder_type : DEFAULT_REMINDER_TYPE,
    dueAt: due !== '' ? due : daysFromNowAtNine(1),
    personId: firstOf(reminder?.person_id, initials.personId),
    organizationId: firstOf(reminder?.organization_id, initials.organizationId),
    projectId: firstOf(reminder?.project_id, initials.projectId),
    notes: reminder?.notes ?? '',
  };
}

/** The interaction a saved reminder stays linked to: the edited one's, else the initial one. */
export function linkedInteractionId(reminder: ReminderView | null, initials: ReminderInitials): number | null {
  return firstOf(reminder?.interaction_id, initials.interactionId);
}

/** The first failing save check's text, or null when the form can be saved. */
export function reminderFormError(form: ReminderForm, interactionId: number | null): string | null {
  if (form.title.trim() === '') return '提醒标题不能为空。';
  if (form.reminderType.trim() === '') return '请选择提醒类型。';
  if (parseDateTimeValue(form.dueAt) === null) return '请选择有效的提醒时间。';
  if (form.personId === null && form.organizationId === null && form.projectId === null && interactionId === null) {
    return '请选择一个提醒对象。';
  }
  return null;
}

/** The payload of a checked form; the due time keeps the computer's offset. */
export function buildReminderPayload(form: ReminderForm, reminder: ReminderView | null, interactionId: number | null): ReminderPayload {
  const due = parseDateTimeValue(form.dueAt);
  const notes = form.notes.trim();
  return {
    title: form.title.trim(),
    reminder_type: form.reminderType,
    due_at: due === null ? '' : toIsoTimestamp(due),
    person_id: form.personId,
    organization_id: form.organizationId,
    project_id: form.projectId,
    interaction_id: interactionId,
    status: reminder?.status ?? 'pending',
    notes: notes === '' ? null : notes,
  };
}

/** True while the chosen due time lies before `now`. */
export function dueTimeHasPassed(dueAt: string, now: Date): boolean {
  const due = parseDateTimeValue(dueAt);
  return due !== null && due.getTime() < now.getTime();
}

export const SNOOZE_CHOICES: ReadonlyArray<{ label: string; days: number; done: string }> = [
  { label: '明天', days: 1, done: '已延期到明天' },
  { label: '三天后', days: 3, done: '已延期到三天后' },
  { label: '下周', days: 7, done: '已延期到下周' },
];
export const SNOOZED_TO_CUSTOM = '已延期到自定义时间';

/** The due time a snooze sends for a local date-and-time text, or null when it is no time. */
export function snoozeDueAt(localValue: string): string | null {
  const date = parseDateTimeValue(localValue);
  return date === null ? null : toIsoTimestamp(date);
}

/** The payload keys each field of the form writes. */
const REMINDER_FIELD_KEYS: { readonly [K in keyof ReminderForm]: ReadonlyArray<keyof ReminderPayload> } = {
  title: ['title'],
  reminderType: ['reminder_type'],
  dueAt: ['due_at'],
  personId: ['person_id'],
  organizationId: ['organization_id'],
  projectId: ['project_id'],
  notes: ['notes'],
};

/** A reminder as stored, as the payload that writes it back unchanged. */
export function reminderPayloadOf(view: ReminderView): ReminderPayload {
  return {
    title: view.title,
    reminder_type: view.reminder_type,
    due_at: view.due_at,
    person_id: view.person_id,
    organization_id: view.organization_id,
    interaction_id: view.interaction_id,
    project_id: view.project_id,
    status: view.status,
    notes: view.notes,
  };
}

/**
 * The update of an edited reminder: the reminder as read again at the save with the person's
 * edits on top; what the person left alone (its status, its interaction, any field another
 * program changed meanwhile) goes out as stored. A text when the merged form may not be saved.
 */
export function reminderUpdate(
  fresh: ReminderView,
  edited: ReadonlyArray<keyof ReminderForm>,
  current: ReminderForm,
): { payload: ReminderPayload } | { error: string } {
  const merged: ReminderForm = { ...initialReminderForm(fresh, {}) };
  for (const field of edited) (merged as unknown as Record<string, unknown>)[field] = current[field];
  const problem = reminderFormError(merged, fresh.interaction_id);
  if (problem !== null) return { error: problem };
  const fromForm = buildReminderPayload(merged, fresh, fresh.interaction_id);
  return { payload: editsOnto(reminderPayloadOf(fresh), fromForm, edited, REMINDER_FIELD_KEYS) };
}
