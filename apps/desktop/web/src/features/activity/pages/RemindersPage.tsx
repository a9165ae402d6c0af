import { Pencil, Plus, Trash2 } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { RecordText } from '../../../shell/ui/RecordText';
import { errorText } from '../../../shell/ui/errorText';
import {
  type ReminderView,
  completeReminder,
  deleteReminder,
  ignoreReminder,
  ErrorBox,
  Spinner,
  StatTile,
  ReminderEditor,
} from '../../../entities/records';
import { useReminders } from '../api/reminderReads';
import { ReminderSummary } from '../components/ReminderSummary';
import { FilterSelect } from '../components/FilterSelect';
import { RowActions } from '../components/RowActions';
import { SnoozeDialog } from '../components/SnoozeDialog';
import { WindowedList } from '../components/WindowedList';
import { pendingReminderActions, type PendingReminderHandlers } from '../hooks/reminderActions';
import { groupReminders, reminderStatusLabel } from '../hooks/reminderGroups';
import { editorOutcome } from '../hooks/editorOutcome';
import { noticedStep } from '../hooks/noticedStep';

const STATUS_FILTERS: ReadonlyArray<readonly [value: string, label: string]> = [
  ['pending', '待提醒'],
  ['completed', '已完成'],
  ['ignored', '已忽略'],
];

const NO_REMINDERS: ReminderView[] = [];

interface EditorTarget {
  reminder: ReminderView | null;
}

export function RemindersPage(): JSX.Element {
  const { toast, clearToast, showToast, showError } = useToast();
  const [status, setStatus] = useState('');
  const [editor, setEditor] = useState<EditorTarget | null>(null);
  const [snoozing, setSnoozing] = useState<ReminderView | null>(null);
  const read = useReminders(status, { keepPrevious: true });
  const items = read.data?.items ?? NO_REMINDERS;
  const loading = read.isPending;
  const error = read.isError ? errorText(read.error, '提醒加载失败。') : '';

  const groups = useMemo(() => groupReminders(items, new Date()), [items]);
  const completedCount = items.filter((item) => item.status === 'completed').length;

  const act = noticedStep({ showToast, showError });

  const remove = (reminder: ReminderView): void => {
    if (!window.confirm(`确认删除提醒「${reminder.title}」？`)) return;
    void act(() => deleteReminder(reminder.id), '已删除提醒');
  };

  const sections: ReadonlyArray<{ key: string; title: string; items: ReminderView[] }> = [
    { key: 'today', title: '今日', items: groups.today },
    { key: 'overdue', title: '逾期', items: groups.overdue },
    { key: 'future', title: '未来', items: groups.future },
    { key: 'done', title: '已完成 / 已忽略', items: groups.done },
  ];

  return (
    <div className="flex h-full flex-col gap-5" data-page="reminders">
      <Toast toast={toast} onClose={clearToast} />
      <header className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-ink-950">备忘</h1>
        <button type="button" className="app-button-primary" onClick={() => setEditor({ reminder: null })}>
          <Plus size={16} aria-hidden="true" />
          新增提醒
        </button>
      </header>
      <div className="grid grid-cols-3 gap-3">
        <StatTile label="今日提醒" value={groups.today.length} hint="今天到期" />
        <StatTile label="逾期提醒" value={groups.overdue.length} hint="需要处理" />
        <StatTile label="已完成" value={completedCount} hint="已完成状态" />
      </div>
      <div>
        <FilterSelect label="状态" value={status} onChange={setStatus} allLabel="全部状态" choices={STATUS_FILTERS} />
      </div>
      <ErrorBox text={error} />
      {loading ? (
        <Spinner label="加载中" />
      ) : items.length === 0 ? (
        <div className="app-panel flex flex-col items-center gap-3 px-6 py-12 text-center">
          <p className="text-base font-semibold text-ink-800">还没有提醒</p>
          <button type="button" className="app-button-primary" onClick={() => setEditor({ reminder: null })}>
            添加提醒
          </button>
        </div>
      ) : (
        <div className="space-y-5">
          {sections
            .filter((section) => section.items.length > 0)
            .map((section) => (
              <section key={section.key} data-reminder-group={section.key} className="space-y-2">
                <h2 className="text-sm font-semibold text-ink-600">{section.title}</h2>
                <WindowedList
                  items={section.items}
                  rowEstimate={88}
                  className="space-y-2"
                  itemKey={(reminder) => reminder.id}
                  renderItem={(reminder) => (
                    <ReminderItem
                      reminder={reminder}
                      onComplete={() => void act(() => completeReminder(reminder.id), '已完成提醒')}
                      onSnooze={() => setSnoozing(reminder)}
                      onIgnore={() => void act(() => ignoreReminder(reminder.id), '已忽略提醒')}
                      onEdit={() => setEditor({ reminder })}
                      onDelete={() => remove(reminder)}
                    />
                  )}
                />
              </section>
            ))}
        </div>
      )}
      <SnoozeDialog
        reminder={snoozing}
        onClose={() => setSnoozing(null)}
        onSnoozed={(message) => showToast(message)}
        onFailure={(failure) => showError(failure)}
        onInvalid={(message) => showToast(message, 'error')}
      />
      <ReminderEditor
        open={editor !== null}
        reminder={editor?.reminder == null ? null : (items.find((item) => item.id === editor.reminder?.id) ?? editor.reminder)}
        {...editorOutcome(() => setEditor(null), showToast)}
      />
    </div>
  );
}

interface ReminderItemProps extends PendingReminderHandlers {
  reminder: ReminderView;
  onEdit: () => void;
  onDelete: () => void;
}

function ReminderItem({ reminder, onEdit, onDelete, ...handlers }: ReminderItemProps): JSX.Element {
  return (
    <li className="app-panel flex items-start justify-between gap-4 px-4 py-3" data-reminder-id={reminder.id}>
      <div className="min-w-0">
        <ReminderSummary reminder={reminder} titleClassName="truncate font-medium text-ink-950">
          {' · '}
          <span data-status={reminder.effective_status}>{reminderStatusLabel(reminder.effective_status)}</span>
        </ReminderSummary>
        <p className="mt-0.5 text-xs text-ink-600">{reminder.person !== null ? <RecordText text={reminder.person.name} /> : '未关联人物'}</p>
        {reminder.notes !== null && reminder.notes !== '' && <p className="mt-1 text-sm text-ink-700">{reminder.notes}</p>}
      </div>
      <RowActions
        className="flex shrink-0 items-center gap-1.5"
        buttonClassName="app-button-secondary !h-8 !px-2.5 text-xs"
        actions={pendingReminderActions(handlers)}
      >
        <button type="button" className="app-button-ghost h-8 w-8 !p-0" aria-label="编辑提醒" onClick={onEdit}>
          <Pencil size={14} aria-hidden="true" />
        </button>
        <button type="button" className="app-button-ghost h-8 w-8 !p-0" aria-label="删除提醒" onClick={onDelete}>
          <Trash2 size={14} aria-hidden="true" />
        </button>
      </RowActions>
    </li>
  );
}
