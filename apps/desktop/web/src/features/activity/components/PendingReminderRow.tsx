import type { ReminderView } from '../../../entities/records';
import { formatShortDateTime } from '../hooks/activityFormat';
import { RecordText } from '../../../shell/ui/RecordText';

export interface PendingReminderRowProps {
  reminder: ReminderView;
  onComplete: () => void;
  onSnooze: () => void;
  onIgnore: () => void;
}

export function PendingReminderRow({ reminder, onComplete, onSnooze, onIgnore }: PendingReminderRowProps): JSX.Element {
  return (
    <li className="rounded-xl border border-paper-200 px-3 py-2" data-reminder-id={reminder.id}>
      <p className="truncate text-sm font-medium text-ink-950">
        <RecordText text={reminder.title} />
      </p>
      <p className="mt-0.5 text-xs text-ink-500">
        <span>{reminder.reminder_type}</span>
        {' · '}
        <span>{formatShortDateTime(reminder.due_at, '未设置')}</span>
      </p>
      {reminder.person !== null && (
        <p className="text-xs text-ink-600">
          <RecordText text={reminder.person.name} />
        </p>
      )}
      <div className="mt-1.5 flex gap-1">
        <button type="button" className="app-button-ghost !h-7 !px-2 text-xs" onClick={onComplete}>
          完成
        </button>
        <button type="button" className="app-button-ghost !h-7 !px-2 text-xs" onClick={onSnooze}>
          延期
        </button>
        <button type="button" className="app-button-ghost !h-7 !px-2 text-xs" onClick={onIgnore}>
          忽略
        </button>
      </div>
    </li>
  );
}
