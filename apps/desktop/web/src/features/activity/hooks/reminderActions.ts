import type { RowAction } from '../components/RowActions';

export interface PendingReminderHandlers {
  onComplete: () => void;
  onSnooze: () => void;
  onIgnore: () => void;
}

/** What a pending reminder's row offers: done, later, or let it go. */
export function pendingReminderActions({ onComplete, onSnooze, onIgnore }: PendingReminderHandlers): RowAction[] {
  return [
    { label: '完成', run: onComplete },
    { label: '延期', run: onSnooze },
    { label: '忽略', run: onIgnore },
  ];
}
