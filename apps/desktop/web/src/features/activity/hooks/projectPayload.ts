// The project editor's form and the payload it sends. An update rewrites the whole project,
// so what the form does not show (the close time, members' notes) is carried over from the
// stored project; leaving it out would delete it.
import {
  type ProjectPayload,
  type ProjectProfile,
  type ProjectView,
  DEFAULT_ORGANIZATION_ROLE,
  DEFAULT_PERSON_ROLE,
  PROJECT_CATEGORIES,
  editsOnto,
} from '../../../entities/records';
import { parseDateTimeValue, toDateTimeLocalValue, toIsoTimestamp } from '../../../shell/i18n/dateTime';

export interface PersonRoleChoice {
  role?: string;
  influence_level?: number;
}

export interface ProjectForm {
  name: string;
  category: string;
  status: string;
  priority: number;
  description: string;
  notes: string;
  startAt: string;
  expectedCloseAt: string;
  tagIds: number[];
  personIds: number[];
  organizationIds: number[];
  personRoles: Record<number, PersonRoleChoice>;
  organizationRoles: Record<number, { role?: string }>;
}

export const DEFAULT_PROJECT_CATEGORY: string = PROJECT_CATEGORIES[0];
export const DEFAULT_INFLUENCE = 3;

export function emptyProjectForm(): ProjectForm {
  return {
    name: '',
    category: DEFAULT_PROJECT_CATEGORY,
    status: 'lead',
    priority: 3,
    description: '',
    notes: '',
    startAt: '',
    expectedCloseAt: '',
    tagIds: [],
    personIds: [],
    organizationIds: [],
    personRoles: {},
    organizationRoles: {},
  };
}

/** The form filled from a stored project and, when given, its profile's members. */
export function projectFormOf(project: ProjectView | null, profile: ProjectProfile | null): ProjectForm {
  const form = emptyProjectForm();
  if (project === null) return form;
  form.name = project.name;
  form.category = project.category ?? DEFAULT_PROJECT_CATEGORY;
  form.status = project.status || 'lead';
  form.priority = project.priority;
  form.description = project.description ?? '';
  form.notes = project.notes ?? '';
  form.startAt = toDateTimeLocalValue(project.start_at);
  form.expectedCloseAt = toDateTimeLocalValue(project.expected_close_at);
  form.tagIds = project.tags.map((tag) => tag.id);
  if (profile !== null) {
    for (const member of profile.people) {
      if (!form.personIds.includes(member.person.id)) form.personIds.push(member.person.id);
      form.personRoles[member.person.id] = { role: member.role, influence_level: member.influence_level };
    }
    for (const member of profile.organizations) {
      if (!form.organizationIds.includes(member.organization.id)) form.organizationIds.push(member.organization.id);
      form.organizationRoles[member.organization.id] = { role: member.role };
    }
  }
  return form;
}

/**
 * A local date-and-time input as ISO 8601 text with the computer's own UTC offset at that
 * instant ("2024-05-01T09:00:00.000+08:00"), so the day the person meant stays readable;
 * null for an empty or unreadable input.
 */
export function enteredTimeText(input: string): string | null {
  const date = parseDateTimeValue(input.trim());
  return date === null ? null : toIsoTimestamp(date);
}

function trimmedOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

function distinct(ids: readonly number[]): number[] {
  return [...new Set(ids)];
}

/** The error text of a form that may not be saved, or null. */
export function projectFormError(form: ProjectForm): string | null {
  return form.name.trim() === '' ? '项目名称不能为空。' : null;
}

/**
 * The payload of a save. `stored` and `profile` are the project being edited (none for a new
 * one): its close time and its members' notes go out again unchanged.
 */
export function buildProjectPayload(form: ProjectForm, stored: ProjectView | null, profile: ProjectProfile | null): ProjectPayload {
  const personNotes = new Map<number, string>();
  for (const member of profile?.people ?? []) {
    if (member.notes !== null && !personNotes.has(member.person.id)) personNotes.set(member.person.id, member.notes);
  }
  const organizationNotes = new Map<number, string>();
  for (const member of profile?.organizations ?? []) {
    if (member.notes !== null && !organizationNotes.has(member.organization.id)) organizationNotes.set(member.organization.id, member.notes);
  }
  const payload: ProjectPayload = {
    name: form.name.trim(),
    category: form.category === '' ? null : form.category,
    status: form.status,
    priority: form.priority,
    description: trimmedOrNull(form.description),
    notes: trimmedOrNull(form.notes),
    start_at: enteredTimeText(form.startAt),
    expected_close_at: enteredTimeText(form.expectedCloseAt),
    tag_ids: [...form.tagIds],
    people: distinct(form.personIds).map((personId) => {
      const choice = form.personRoles[personId];
      const notes = personNotes.get(personId);
      return {
        person_id: personId,
        role: choice?.role ?? DEFAULT_PERSON_ROLE,
        influence_level: choice?.influence_level ?? DEFAULT_INFLUENCE,
        ...(notes !== undefined ? { notes } : {}),
      };
    }),
    organizations: distinct(form.organizationIds).map((organizationId) => {
      const notes = organizationNotes.get(organizationId);
      return {
        organization_id: organizationId,
        role: form.organizationRoles[organizationId]?.role ?? DEFAULT_ORGANIZATION_ROLE,
        ...(notes !== undefined ? { notes } : {}),
      };
    }),
  };
  if (stored !== null && stored.closed_at !== null) payload.closed_at = stored.closed_at;
  return payload;
}

/** The payload keys each field of the form writes. */
const PROJECT_FIELD_KEYS: { readonly [K in keyof ProjectForm]: ReadonlyArray<keyof ProjectPayload> } = {
  name: ['name'],
  category: ['category'],
  status: ['status'],
  priority: ['priority'],
  description: ['description'],
  notes: ['notes'],
  startAt: ['start_at'],
  expectedCloseAt: ['expected_close_at'],
  tagIds: ['tag_ids'],
  personIds: ['people'],
  personRoles: ['people'],
  organizationIds: ['organizations'],
  organizationRoles: ['organizations'],
};

/** A project as its profile shows it, as the payload that writes it back unchanged. */
export function projectPayloadOf(profile: ProjectProfile): ProjectPayload {
  const { project } = profile;
  return {
    name: project.name,
    category: project.category,
    status: project.status,
    priority: project.priority,
    description: project.description,
    notes: project.notes,
    start_at: project.start_at,
    expected_close_at: project.expected_close_at,
    closed_at: project.closed_at,
    tag_ids: project.tags.map((tag) => tag.id),
    people: profile.people.map((member) => ({
      person_id: member.person.id,
      role: member.role,
      influence_level: member.influence_level,
      ...(member.notes !== null ? { notes: member.notes } : {}),
    })),
    organizations: profile.organizations.map((member) => ({
      organization_id: member.organization.id,
      role: member.role,
      ...(member.notes !== null ? { notes: member.notes } : {}),
    })),
  };
}

/**
 * The update of an edited project: its profile as read again at the save, written back as
 * it is with only the person's edits from the form. What the form does not show (the close
 * time, members' notes) and every field the person left alone keep what the file holds now,
 * even when another program changed them while the form was open.
 */
export function projectUpdate(
  fresh: ProjectProfile,
  edited: ReadonlyArray<keyof ProjectForm>,
  current: ProjectForm,
): { payload: ProjectPayload } | { error: string } {
  const merged: ProjectForm = { ...projectFormOf(fresh.project, fresh) };
  for (const field of edited) (merged as unknown as Record<string, unknown>)[field] = current[field];
  const problem = projectFormError(merged);
  if (problem !== null) return { error: problem };
  const fromForm = buildProjectPayload(merged, fresh.project, fresh);
  return { payload: editsOnto(projectPayloadOf(fresh), fromForm, edited, PROJECT_FIELD_KEYS) };
}
