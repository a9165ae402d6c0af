import type { PersonBrief, ProjectBrief } from '../../person';

// The profile carries the organization, its people, its projects and two counts. The panel
// also has room for more (tags, interactions, reminders and richer rows); whatever of it a
// profile holds is shown, and what it lacks reads as empty.
export interface RichPerson extends PersonBrief {
  title?: string | null;
  importance?: number | null;
  last_contact_at?: string | null;
  tags?: Array<{ id: number; name: string }> | null;
}
export interface RichProject extends ProjectBrief {
  priority?: number | null;
  role?: string | null;
  expected_close_at?: string | null;
}
export interface ProfileTag {
  id: number;
  name: string;
  color?: string | null;
  count?: number | null;
}
export interface ProfileInteraction {
  id: number;
  title?: string | null;
  occurred_at?: string | null;
  interaction_type?: string | null;
  people?: Array<{ name: string }> | null;
  summary?: string | null;
  next_action?: string | null;
}
export interface ProfileReminder {
  id: number;
  title?: string | null;
  reminder_type?: string | null;
  due_at?: string | null;
  status?: string | null;
  person?: { name: string } | null;
  project?: { name: string } | null;
  notes?: string | null;
}
export interface RichProfile {
  people?: RichPerson[] | null;
  projects?: RichProject[] | null;
  tags?: ProfileTag[] | null;
  interactions?: ProfileInteraction[] | null;
  reminders?: ProfileReminder[] | null;
  stats?: { interaction_count?: number | null; pending_reminder_count?: number | null } | null;
}

/** A list the profile may leave out or send as something else, as a list. */
export function listOf<T>(value: T[] | null | undefined): T[] {
  return Array.isArray(value) ? value : [];
}
