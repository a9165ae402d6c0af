import { forwardRef, useId, useState } from 'react';
import type { InteractionView, ReminderView, TodayOverview } from '../../../entities/records';
import { dateText } from '../../../shell/i18n/dateText';
import { initialActivityTab, type ActivityTab } from '../hooks/todayDeck';
import { RecordText } from '../../../shell/ui/RecordText';
import { RowActions, type RowAction } from './RowActions';

export interface TodayActivityTabsProps {
  overview: TodayOverview;
  onComplete: (reminder: ReminderView) => void;
  onSnoozeTomorrow: (reminder: ReminderView) => void;
  onSnoozeThreeDays: (reminder: ReminderView) => void;
  onIgnore: (reminder: ReminderView) => void;
  onOpenPerson: (id: number | null) => void;
  onViewInteraction: (interaction: InteractionView) => void;
  onFollowUp: (interaction: InteractionView) => void;
}

const UNSET_TIME = '时间未设置';
const SMALL_BUTTON = 'app-button-ghost !h-7 !px-2 text-xs';
const ACTIONS_CLASS = 'mt-1 flex gap-1';

/** The first two entries of a tab, or the line saying it has none. */
function FirstTwo<T>({ items, emptyText, children }: { items: readonly T[]; emptyText: string; children: (item: T) => JSX.Element }): JSX.Element {
  const shown = items.slice(0, 2);
  if (shown.length === 0) return <p className="py-3 text-sm text-ink-500">{emptyText}</p>;
  return <ul className="space-y-2">{shown.map(children)}</ul>;
}

interface ReminderTab {
  reminders: readonly ReminderView[];
  emptyText: string;
  urgent: boolean;
  /** The reminder's own buttons, before "查看这个人". */
  actions: (reminder: ReminderView) => RowAction[];
}

function ReminderCard({ reminder, urgent, actions }: { reminder: ReminderView; urgent: boolean; actions: readonly RowAction[] }): JSX.Element {
  return (
    <li
      className={urgent ? 'rounded-xl border border-rose-200 bg-rose-50/50 px-3 py-2' : 'rounded-xl border border-paper-200 px-3 py-2'}
      data-urgent={urgent ? 'true' : undefined}
    >
      <p className="truncate text-sm font-medium text-ink-950">
        <RecordText text={reminder.title} />
      </p>
      <p className="text-xs text-ink-500">
        {reminder.person !== null ? <RecordText text={reminder.person.name} /> : <span>未关联人物</span>}
        {' · '}
        <span>{dateText(reminder.due_at, 'dateTime') ?? UNSET_TIME}</span>
      </p>
      <RowActions className={ACTIONS_CLASS} buttonClassName={SMALL_BUTTON} actions={actions} />
    </li>
  );
}

export const TodayActivityTabs = forwardRef<HTMLElement, TodayActivityTabsProps>(function TodayActivityTabs(props, ref) {
  const { overview } = props;
  // Chosen once, from the overview the page opened with: a refresh never moves the tab.
  const [tab, setTab] = useState<ActivityTab>(() => initialActivityTab(overview));
  const [expanded, setExpanded] = useState(false);
  const ids = useId();
  const tabId = (key: ActivityTab): string => `${ids}-tab-${key}`;
  const panelId = `${ids}-panel`;

  const tabs: ReadonlyArray<{ key: ActivityTab; label: string; count: number }> = [
    { key: 'today', label: '今日提醒', count: overview.today_reminders.length },
    { key: 'overdue', label: '逾期提醒', count: overview.overdue_reminders.length },
    { key: 'dates', label: '智能日期', count: overview.important_dates.length },
    { key: 'recent', label: '最近联系', count: overview.recent_interactions.length },
  ];

  const select = (key: ActivityTab): void => {
    if (key === tab) setExpanded((open) => !open);
    else {
      setTab(key);
      setExpanded(true);
    }
  };

  const openPerson = (id: number | null): RowAction => ({ label: '查看这个人', run: () => props.onOpenPerson(id) });

  // The two reminder tabs differ in what they list, their look, and what their buttons do.
  const reminderTabs: Readonly<Record<'today' | 'overdue', ReminderTab>> = {
    today: {
      reminders: overview.today_reminders,
      emptyText: '今天暂无提醒',
      urgent: false,
      actions: (reminder) => [
        { label: '完成', run: () => props.onComplete(reminder) },
        { label: '延期', run: () => props.onSnoozeTomorrow(reminder) },
      ],
    },
    overdue: {
      reminders: overview.overdue_reminders,
      emptyText: '暂无逾期提醒',
      urgent: true,
      actions: (reminder) => [
        { label: '延期', run: () => props.onSnoozeThreeDays(reminder) },
        { label: '忽略', run: () => props.onIgnore(reminder) },
      ],
    },
  };

  let panel: JSX.Element;
  if (tab === 'today' || tab === 'overdue') {
    const { reminders, emptyText, urgent, actions } = reminderTabs[tab];
    panel = (
      <FirstTwo items={reminders} emptyText={emptyText}>
        {(reminder) => <ReminderCard key={reminder.id} reminder={reminder} urgent={urgent} actions={[...actions(reminder), openPerson(reminder.person_id)]} />}
      </FirstTwo>
    );
  } else if (tab === 'dates') {
    panel = (
      <FirstTwo items={overview.important_dates} emptyText="暂无近期重要日期">
        {(date) => (
          <li key={`${date.person_id}-${date.date_type}-${date.date}`}>
            <button type="button" className="w-full rounded-xl border border-paper-200 px-3 py-2 text-left text-sm" onClick={() => props.onOpenPerson(date.person_id)}>
              <RecordText className="font-medium text-ink-950" text={date.person_name} /> <span>{date.date_type}</span>
              {' · '}
              <span>{date.date}</span>
              {' · '}
              {date.days_left === 0 ? (
                <span>今天</span>
              ) : (
                <span>{`${date.days_left} 天后`}</span>
              )}
            </button>
          </li>
        )}
      </FirstTwo>
    );
  } else {
    panel = (
      <FirstTwo items={overview.recent_interactions} emptyText="暂无联系记录">
        {(interaction) => (
          <li key={interaction.id} className="rounded-xl border border-paper-200 px-3 py-2" data-interaction-id={interaction.id}>
            <p className="truncate text-sm font-medium text-ink-950">
              <RecordText text={interaction.title} />
            </p>
            <p className="text-xs text-ink-500">
              <span>{interaction.interaction_type}</span>
              {' · '}
              <span>{dateText(interaction.occurred_at, 'dateTime') ?? UNSET_TIME}</span>
            </p>
            <RowActions
              className={ACTIONS_CLASS}
              buttonClassName={SMALL_BUTTON}
              actions={[
                { label: '查看详情', run: () => props.onViewInteraction(interaction) },
                { label: '创建后续提醒', run: () => props.onFollowUp(interaction) },
                openPerson(interaction.persons[0]?.id ?? null),
              ]}
            />
          </li>
        )}
      </FirstTwo>
    );
  }

  return (
    <section ref={ref} className="app-panel p-4" aria-labelledby="today-activity-title" data-testid="today-activity">
      <h2 id="today-activity-title" className="mb-3 text-base font-semibold text-ink-950">
        今日动态
      </h2>
      <div className="flex flex-wrap gap-1.5" role="tablist">
        {tabs.map((entry) => {
          // A tab is selected only while its panel shows: the folded tabs hold no selection.
          const selected = expanded && entry.key === tab;
          return (
            <button
              key={entry.key}
              id={tabId(entry.key)}
              type="button"
              role="tab"
              aria-selected={selected}
              aria-controls={selected ? panelId : undefined}
              data-tab={entry.key}
              className={`rounded-full border px-3 py-1 text-xs ${selected ? 'border-moss-600 bg-moss-50 text-moss-700' : 'border-paper-200 text-ink-600'}`}
              onClick={() => select(entry.key)}
            >
              <span>{entry.label}</span> <span>{entry.count}</span>
            </button>
          );
        })}
      </div>
      {expanded && (
        <div id={panelId} className="mt-3" role="tabpanel" aria-labelledby={tabId(tab)}>
          {panel}
        </div>
      )}
    </section>
  );
});
