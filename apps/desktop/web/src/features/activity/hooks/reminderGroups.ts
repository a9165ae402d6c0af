import type { ReminderView } from '../../../entities/records';
import { localDayKey, readStoredTime } from '../../../shell/i18n/dateText';

export interface ReminderGroups {
  today: ReminderView[];
  overdue: ReminderView[];
  future: ReminderView[];
  done: ReminderView[];
}

function isDone(reminder: ReminderView): boolean {
  return reminder.status === 'completed' || reminder.status === 'ignored';
}

/**
 * Splits the list, in its order, into done, overdue, due on the machine's local today, and the
 * rest. A due time is placed by the local day of the instant it denotes, so a time written
 * with another offset still lands on the day the user sees on the clock.
 */
export function groupReminders(items: readonly ReminderView[], now: Date, dayOf: (date: Date) => string = localDayKey): ReminderGroups {
  const groups: ReminderGroups = { today: [], overdue: [], future: [], done: [] };
  const today = dayOf(now);
  for (const reminder of items) {
    if (isDone(reminder)) groups.done.push(reminder);
    else if (reminder.effective_status === 'overdue') groups.overdue.push(reminder);
    else {
      const due = readStoredTime(reminder.due_at);
      if (due !== null && dayOf(due) === today) groups.today.push(reminder);
      else groups.future.push(reminder);
    }
  }
  return groups;
}

const STATUS_LABELS: Readonly<Record<string, string>> = {
  pending: '待提醒',
  completed: '已完成',
  ignored: '已忽略',
  snoozed: '已延期',
  overdue: '已过期',
};

/** The label of an effective status; an unknown text shows as it is, an empty one as pending. */
export function reminderStatusLabel(status: string): string {
  if (status === '') return STATUS_LABELS['pending'] as string;
  return STATUS_LABELS[status] ?? status;
}
