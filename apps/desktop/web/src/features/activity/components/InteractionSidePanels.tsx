import { RecordText } from '../../../shell/ui/RecordText';
import type { ReminderView } from '../../../entities/records';
import type { CountedName, TypeCount } from '../hooks/timeline';
import { PendingReminderRow } from './PendingReminderRow';

export interface InteractionSidePanelsProps {
  reminders: readonly ReminderView[];
  people: readonly CountedName[];
  types: readonly TypeCount[];
  onAddReminder: () => void;
  onComplete: (reminder: ReminderView) => void;
  onSnoozeTomorrow: (reminder: ReminderView) => void;
  onIgnore: (reminder: ReminderView) => void;
}

/** Beside the timeline: the first pending reminders, who was met most, and how. */
export function InteractionSidePanels({ reminders, people, types, onAddReminder, onComplete, onSnoozeTomorrow, onIgnore }: InteractionSidePanelsProps): JSX.Element {
  return (
    <div className="space-y-4">
      <section className="app-panel p-4">
        <div className="mb-2 flex items-center justify-between">
          <h2 className="text-sm font-semibold text-ink-600">待处理提醒</h2>
          <button type="button" className="app-button-ghost !h-7 !px-2 text-xs" onClick={onAddReminder}>
            新增
          </button>
        </div>
        {reminders.length === 0 ? (
          <p className="text-sm text-ink-500">暂无待处理提醒。</p>
        ) : (
          <ul className="space-y-2">
            {reminders.slice(0, 5).map((reminder) => (
              <PendingReminderRow
                key={reminder.id}
                reminder={reminder}
                onComplete={() => onComplete(reminder)}
                onSnooze={() => onSnoozeTomorrow(reminder)}
                onIgnore={() => onIgnore(reminder)}
              />
            ))}
          </ul>
        )}
      </section>
      <section className="app-panel p-4">
        <h2 className="mb-2 text-sm font-semibold text-ink-600">最近对象</h2>
        {people.length === 0 ? (
          <p className="text-sm text-ink-500">暂无对象。</p>
        ) : (
          <ul className="space-y-1 text-sm">
            {people.map((person) => (
              <li key={person.id} className="flex justify-between">
                <RecordText className="text-ink-800" text={person.name} />
                <span className="text-ink-500">{`${person.count} 次`}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section className="app-panel p-4">
        <h2 className="mb-2 text-sm font-semibold text-ink-600">联系类型</h2>
        {types.length === 0 ? (
          <p className="text-sm text-ink-500">暂无类型数据。</p>
        ) : (
          <ul className="space-y-2 text-sm">
            {types.map((entry) => (
              <li key={entry.type}>
                <div className="flex justify-between text-ink-700">
                  <span>{entry.type}</span>
                  <span>{entry.count}</span>
                </div>
                <div className="mt-1 h-1.5 rounded-full bg-paper-150">
                  <div className="h-1.5 rounded-full bg-moss-500" style={{ width: `${entry.width}%` }} />
                </div>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
