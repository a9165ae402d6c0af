import type { ReminderView } from '../../../entities/records';
import { pendingReminderActions, type PendingReminderHandlers } from '../hooks/reminderActions';
import { RecordText } from '../../../shell/ui/RecordText';
import { ReminderSummary } from './ReminderSummary';
import { RowActions } from './RowActions';

export interface PendingReminderRowProps extends PendingReminderHandlers {
  reminder: ReminderView;
}

export function PendingReminderRow({ reminder, ...handlers }: PendingReminderRowProps): JSX.Element {
  return (
    <li className="rounded-xl border border-paper-200 px-3 py-2" data-reminder-id={reminder.id}>
      <ReminderSummary reminder={reminder} titleClassName="truncate text-sm font-medium text-ink-950" />
      {reminder.person !== null && (
        <p className="text-xs text-ink-600">
          <RecordText text={reminder.person.name} />
        </p>
      )}
      <RowActions className="mt-1.5 flex gap-1" buttonClassName="app-button-ghost !h-7 !px-2 text-xs" actions={pendingReminderActions(handlers)} />
    </li>
  );
}
