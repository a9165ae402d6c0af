// The reminder reads of the activity screens.
import { useRead } from '../../../shell/query/useRead';
import { listReminders } from '../../../entities/records';

/** Every reminder, or those of one stored status ('' for all). */
export function useReminders(status: string, options: { keepPrevious?: boolean } = {}) {
  return useRead('list_reminders', { status }, () => listReminders(status), options);
}
