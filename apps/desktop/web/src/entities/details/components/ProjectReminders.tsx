import { useState } from 'react';
import { CheckCircle2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { toIsoTimestamp } from '../../../shell/i18n/dateTime';
import { completeReminder, ignoreReminder, snoozeReminder, type ProjectProfile, type ProjectReminderItem } from '../../records';
import { shownDate } from '../../../shell/i18n/dateText';
import type { ToastTone } from '../../../shell/toast/useToast';
import { ProjectSection, ProjectSectionEmpty } from './ProjectSection';

type ReminderAction = 'complete' | 'snooze' | 'ignore';

/** Tomorrow at nine, local time, written with the computer's own offset as every entered time is. */
export function tomorrowAtNine(now: Date = new Date()): string {
  return toIsoTimestamp(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 9, 0, 0, 0));
}

function runReminderAction(id: number, action: ReminderAction): Promise<unknown> {
  if (action === 'complete') return completeReminder(id);
  if (action === 'ignore') return ignoreReminder(id);
  return snoozeReminder(id, tomorrowAtNine());
}

const REMINDER_ACTIONS: ReadonlyArray<readonly [ReminderAction, string, string]> = [
  ['complete', '完成', '已完成提醒'],
  ['snooze', '延期', '已延期到明天'],
  ['ignore', '忽略', '已忽略提醒'],
];

export interface ProjectRemindersProps {
  profile: ProjectProfile;
  /** Reloads the profile after an action. */
  onRefresh: () => Promise<void> | void;
  onFeedback: (message: string, tone?: ToastTone) => void;
}

/** The project's pending reminders, each to complete, snooze to tomorrow or ignore. */
export function ProjectReminders({ profile, onRefresh, onFeedback }: ProjectRemindersProps): JSX.Element {
  const [busyReminder, setBusyReminder] = useState<number | null>(null);

  const act = async (reminder: ProjectReminderItem, action: ReminderAction, message: string): Promise<void> => {
    setBusyReminder(reminder.id);
    try {
      await runReminderAction(reminder.id, action);
      await onRefresh();
      onFeedback(message);
    } catch {
      onFeedback('提醒操作失败。', 'error');
    } finally {
      setBusyReminder(null);
    }
  };

  return (
    <ProjectSection title="待处理提醒" icon={<CheckCircle2 size={15} aria-hidden="true" />}>
      {profile.pending_reminders.length === 0 ? (
        <ProjectSectionEmpty text="暂无待处理提醒。" />
      ) : (
        profile.pending_reminders.map((reminder, index) => (
          <div key={`${reminder.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3" data-testid="project-reminder">
            <p className="text-sm font-semibold text-ink-950"><RecordText text={reminder.title} /></p>
            <p className="text-xs text-ink-500">
              <span>{reminder.reminder_type}</span>
              <span> · </span>
              <span>{shownDate(reminder.due_at, 'dateTime')}</span>
              <span> · </span>
              <span>{reminder.status}</span>
            </p>
            <p className="text-xs text-ink-500">未关联人物</p>
            {reminder.notes !== null && <p className="mt-1 text-sm text-ink-700">{reminder.notes}</p>}
            <div className="mt-2 flex flex-wrap gap-2">
              {REMINDER_ACTIONS.map(([action, label, message]) => (
                <button
                  key={action}
                  type="button"
                  className="app-button-ghost text-xs"
                  disabled={busyReminder === reminder.id}
                  onClick={() => void act(reminder, action, message)}
                >
                  {label}
                </button>
              ))}
            </div>
          </div>
        ))
      )}
    </ProjectSection>
  );
}
