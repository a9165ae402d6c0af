import type { ReactNode } from 'react';
import type { ReminderView } from '../../../entities/records';
import { RecordText } from '../../../shell/ui/RecordText';
import { shownDate } from '../../../shell/i18n/dateText';

export interface ReminderSummaryProps {
  reminder: ReminderView;
  titleClassName: string;
  /** What follows the kind and the due time on their line. */
  children?: ReactNode;
}

/** A reminder's title, then its kind and due time. */
export function ReminderSummary({ reminder, titleClassName, children }: ReminderSummaryProps): JSX.Element {
  return (
    <>
      <p className={titleClassName}>
        <RecordText text={reminder.title} />
      </p>
      <p className="mt-0.5 text-xs text-ink-500">
        <span>{reminder.reminder_type}</span>
        {' · '}
        <span>{shownDate(reminder.due_at, 'dateTime')}</span>
        {children}
      </p>
    </>
  );
}
