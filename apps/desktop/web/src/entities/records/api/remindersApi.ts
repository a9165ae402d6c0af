import { callCommand } from '../../../shell/bridge';
import type { Page, ReminderPayload, ReminderView } from './activityTypes';

/** Every reminder, or those of one stored status; the empty status asks for all. */
export function listReminders(status: string): Promise<Page<ReminderView>> {
  return callCommand('list_reminders', '/api/reminders', undefined, { query: status === '' ? {} : { status } });
}

export function createReminder(payload: ReminderPayload): Promise<ReminderView | null> {
  return callCommand('create_reminder', '/api/reminders', { method: 'POST' }, { payload });
}

export function updateReminder(id: number, payload: ReminderPayload): Promise<ReminderView | null> {
  return callCommand('update_reminder', `/api/reminders/${id}`, { method: 'PUT' }, { id, payload });
}

export function completeReminder(id: number): Promise<ReminderView | null> {
  return callCommand('complete_reminder', `/api/reminders/${id}/complete`, { method: 'POST' }, { id });
}

export function ignoreReminder(id: number): Promise<ReminderView | null> {
  return callCommand('ignore_reminder', `/api/reminders/${id}/ignore`, { method: 'POST' }, { id });
}

export function snoozeReminder(id: number, dueAt: string): Promise<ReminderView | null> {
  return callCommand('snooze_reminder', `/api/reminders/${id}/snooze`, { method: 'POST' }, { id, payload: { due_at: dueAt } });
}

export function deleteReminder(id: number): Promise<null> {
  return callCommand('delete_reminder', `/api/reminders/${id}`, { method: 'DELETE' }, { id });
}

/**
 * A reminder as stored now, read again through the list (there is no read of a single
 * reminder): first among its person's, then among all. Null when it is gone.
 */
export async function findReminder(id: number, known: Pick<ReminderView, 'person_id'>): Promise<ReminderView | null> {
  if (known.person_id !== null) {
    const mine = await callCommand('list_reminders', '/api/reminders', undefined, { query: { person_id: known.person_id } });
    const found = mine.items.find((item) => item.id === id);
    if (found !== undefined) return found;
  }
  const all = await listReminders('');
  return all.items.find((item) => item.id === id) ?? null;
}
