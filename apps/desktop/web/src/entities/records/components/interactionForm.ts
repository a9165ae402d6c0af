import { parseDateTimeValue, toDateTimeLocalValue, toIsoTimestamp } from '../../../shell/i18n/dateTime';
import { readStoredTime } from '../../../shell/i18n/dateText';
import { editsOnto } from '../hooks/editsOnto';
import { uniqueFiniteIds } from '../../../shell/ui/uniqueFiniteIds';
import type { InteractionPayload, InteractionView, ReminderPayload } from '../api/activityTypes';

export const INTERACTION_TYPES = ['见面', '电话', '微信', '邮件', '饭局', '活动', '介绍', '其他'] as const;
export const DEFAULT_INTERACTION_TYPE = '微信';

export const MOOD_TAGS: ReadonlyArray<{ value: string; emoji: string }> = [
  { value: '开心', emoji: '😊' },
  { value: '正式', emoji: '🤝' },
  { value: '深聊', emoji: '💬' },
  { value: '饭局', emoji: '🍽️' },
  { value: '电话', emoji: '📞' },
  { value: '邮件', emoji: '📧' },
  { value: '聚会', emoji: '🎉' },
  { value: '一般', emoji: '😐' },
];

/** The emoji of one of the eight moods; nothing for any other text. */
export function moodEmoji(mood: string | null | undefined): string {
  return MOOD_TAGS.find((tag) => tag.value === mood)?.emoji ?? '';
}

export interface InteractionForm {
  title: string;
  interactionType: string;
  /** Local date-and-time texts as the inputs hold them. */
  occurredAt: string;
  followUpAt: string;
  summary: string;
  details: string;
  nextAction: string;
  mood: string | null;
  personIds: number[];
  organizationIds: number[];
  projectIds: number[];
}

export interface InteractionInitials {
  personIds?: readonly number[];
  organizationIds?: readonly number[];
  projectIds?: readonly number[];
  initialDate?: Date | null;
}

/** The form as it opens: the edited interaction, else the initial participants and date. */
export function initialInteractionForm(interaction: InteractionView | null, initials: InteractionInitials, now: Date): InteractionForm {
  const stored = interaction !== null ? toDateTimeLocalValue(interaction.occurred_at) : '';
  const start = stored !== '' ? stored : toDateTimeLocalValue(initials.initialDate ?? now) || toDateTimeLocalValue(now);
  return {
    title: interaction?.title ?? '',
    interactionType: interaction !== null && interaction.interaction_type !== '' ? interaction.interaction_type : DEFAULT_INTERACTION_TYPE,
    occurredAt: start,
    followUpAt: toDateTimeLocalValue(interaction?.next_follow_up_at),
    summary: interaction?.summary ?? '',
    details: interaction?.details ?? '',
    nextAction: interaction?.next_action ?? '',
    mood: interaction?.mood ?? null,
    personIds: interaction !== null ? interaction.persons.map((p) => p.id) : uniqueFiniteIds(initials.personIds ?? []),
    organizationIds: interaction !== null ? interaction.organizations.map((o) => o.id) : uniqueFiniteIds(initials.organizationIds ?? []),
    projectIds: interaction !== null ? interaction.projects.map((p) => p.id) : uniqueFiniteIds(initials.projectIds ?? []),
  };
}

/** True when both times are filled and the follow-up lies before the contact. */
export function followUpBeforeContact(form: Pick<InteractionForm, 'occurredAt' | 'followUpAt'>): boolean {
  const contact = parseDateTimeValue(form.occurredAt);
  const followUp = parseDateTimeValue(form.followUpAt);
  return contact !== null && followUp !== null && followUp.getTime() < contact.getTime();
}

export type InteractionCheck = { error: string } | { payload: InteractionPayload };

function trimmedOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

/** The title sent: the trimmed one, else one made from the number of people chosen. */
export function interactionTitle(form: Pick<InteractionForm, 'title' | 'personIds'>): string {
  const title = form.title.trim();
  if (title !== '') return title;
  return form.personIds.length === 1 ? '与所选人物的联系' : '联系记录';
}

/** The payload of a form whose times were read: every time keeps the computer's offset. */
export function buildInteractionPayload(form: InteractionForm, occurredAt: Date, followUp: Date | null): InteractionPayload {
  return {
    title: interactionTitle(form),
    interaction_type: form.interactionType,
    occurred_at: toIsoTimestamp(occurredAt),
    summary: trimmedOrNull(form.summary),
    details: trimmedOrNull(form.details),
    next_action: trimmedOrNull(form.nextAction),
    next_follow_up_at: followUp === null ? null : toIsoTimestamp(followUp),
    person_ids: [...form.personIds],
    organization_ids: [...form.organizationIds],
    project_ids: [...form.projectIds],
    mood: form.mood,
  };
}

/** The save checks in their order; the first that fails gives its text, else the payload. */
export function checkInteractionForm(form: InteractionForm): InteractionCheck {
  const occurredAt = parseDateTimeValue(form.occurredAt);
  const followUp = form.followUpAt === '' ? null : parseDateTimeValue(form.followUpAt);
  if (form.interactionType.trim() === '') return { error: '请选择联系方式。' };
  if (occurredAt === null) return { error: '请选择有效的联系时间。' };
  if (form.personIds.length === 0 && form.organizationIds.length === 0 && form.projectIds.length === 0) {
    return { error: '请至少选择一个联系对象。' };
  }
  if (followUp !== null && followUp.getTime() < occurredAt.getTime()) return { error: '下次提醒时间不能早于联系时间。' };
  return { payload: buildInteractionPayload(form, occurredAt, followUp) };
}

/**
 * Whether saving asks for a follow-up reminder: a follow-up time is sent and, for an edited
 * interaction, it is new or names another instant than the stored one, so that saving again
 * never makes a second reminder for the same time.
 */
export function followUpReminderWanted(edited: InteractionView | null, sentFollowUp: string | null | undefined): boolean {
  if (sentFollowUp === null || sentFollowUp === undefined || sentFollowUp === '') return false;
  const stored = edited?.next_follow_up_at ?? null;
  if (stored === null || stored === '') return true;
  const before = readStoredTime(stored);
  const after = parseDateTimeValue(sentFollowUp);
  if (before === null || after === null) return stored !== sentFollowUp;
  return before.getTime() !== after.getTime();
}

/** The follow-up reminder of a saved interaction. */
export function buildFollowUpReminder(saved: InteractionView, payload: InteractionPayload, followUpAt: string): ReminderPayload {
  return {
    title: saved.title !== '' ? saved.title : payload.title,
    reminder_type: '联系提醒',
    due_at: followUpAt,
    person_id: saved.persons[0]?.id ?? payload.person_ids?.[0] ?? null,
    organization_id: saved.organizations[0]?.id ?? payload.organization_ids?.[0] ?? null,
    project_id: saved.projects[0]?.id ?? payload.project_ids?.[0] ?? null,
    interaction_id: saved.id,
    status: 'pending',
    notes: null,
  };
}

/** The payload keys each field of the form writes. */
const INTERACTION_FIELD_KEYS: { readonly [K in keyof InteractionForm]: ReadonlyArray<keyof InteractionPayload> } = {
  title: ['title'],
  interactionType: ['interaction_type'],
  occurredAt: ['occurred_at'],
  followUpAt: ['next_follow_up_at'],
  summary: ['summary'],
  details: ['details'],
  nextAction: ['next_action'],
  mood: ['mood'],
  personIds: ['person_ids'],
  organizationIds: ['organization_ids'],
  projectIds: ['project_ids'],
};

/** An interaction as stored, as the payload that writes it back unchanged. */
export function interactionPayloadOf(view: InteractionView): InteractionPayload {
  return {
    title: view.title,
    interaction_type: view.interaction_type,
    occurred_at: view.occurred_at,
    summary: view.summary,
    details: view.details,
    next_action: view.next_action,
    next_follow_up_at: view.next_follow_up_at,
    mood: view.mood,
    person_ids: view.persons.map((person) => person.id),
    organization_ids: view.organizations.map((organization) => organization.id),
    project_ids: view.projects.map((project) => project.id),
  };
}

/**
 * The update of an edited interaction: the interaction as read again at the save, with the
 * person's edits on top (checked as a whole); every field the person left alone goes out as
 * stored, even if another program changed it while the form was open.
 */
export function interactionUpdate(fresh: InteractionView, edited: ReadonlyArray<keyof InteractionForm>, current: InteractionForm): InteractionCheck {
  const freshForm = initialInteractionForm(fresh, {}, new Date());
  const merged: InteractionForm = { ...freshForm };
  for (const field of edited) (merged as unknown as Record<string, unknown>)[field] = current[field];
  const checked = checkInteractionForm(merged);
  if ('error' in checked) return checked;
  return { payload: editsOnto(interactionPayloadOf(fresh), checked.payload, edited, INTERACTION_FIELD_KEYS) };
}
