import { useEffect, useState } from 'react';
import { DateTimeField } from '../../../shell/ui/DateTimeField';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { daysFromNowAtNine } from '../../../shell/i18n/dateTime';
import { type ReminderView, snoozeReminder, SNOOZE_CHOICES, SNOOZED_TO_CUSTOM, snoozeDueAt } from '../../../entities/records';

export interface SnoozeDialogProps {
  /** The reminder to snooze; none keeps the dialog closed. */
  reminder: ReminderView | null;
  onClose: () => void;
  onSnoozed: (message: string) => void;
  onFailure: (failure: unknown) => void;
  onInvalid: (message: string) => void;
}

export function SnoozeDialog({ reminder, onClose, onSnoozed, onFailure, onInvalid }: SnoozeDialogProps): JSX.Element {
  const [custom, setCustom] = useState(() => daysFromNowAtNine(1));
  const [busy, setBusy] = useState(false);
  const open = reminder !== null;

  useEffect(() => {
    if (open) setCustom(daysFromNowAtNine(1));
  }, [open]);

  const close = (): void => {
    setCustom(daysFromNowAtNine(1));
    onClose();
  };

  const snooze = async (localValue: string, doneMessage: string): Promise<void> => {
    if (reminder === null) return;
    const dueAt = snoozeDueAt(localValue);
    if (dueAt === null) {
      onInvalid('请选择有效的延期时间。');
      return;
    }
    setBusy(true);
    try {
      await snoozeReminder(reminder.id, dueAt);
      onSnoozed(doneMessage);
    } catch (failure: unknown) {
      onFailure(failure);
    } finally {
      setBusy(false);
      onClose();
    }
  };

  return (
    <FormDialog
      open={open}
      title="延期提醒"
      description={reminder?.title ?? ''}
      onClose={close}
      maxWidthClassName="max-w-md"
      onSubmit={() => void snooze(custom, SNOOZED_TO_CUSTOM)}
      submitLabel="确认延期"
      busy={busy}
      submitTestId="snooze-confirm"
      testId="snooze-dialog"
      bodyClassName="space-y-4"
    >
      <div className="grid grid-cols-3 gap-2">
        {SNOOZE_CHOICES.map((choice) => (
          <button
            key={choice.label}
            type="button"
            className="app-button-secondary"
            disabled={busy}
            onClick={() => void snooze(daysFromNowAtNine(choice.days), choice.done)}
          >
            {choice.label}
          </button>
        ))}
      </div>
      <DateTimeField label="自定义时间" value={custom} onChange={setCustom} />
    </FormDialog>
  );
}
