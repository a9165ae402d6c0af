import { forwardRef, useState } from 'react';
import type { InteractionView, ReminderView, TodayOverview } from '../../../entities/records';
import { formatShortDateTime } from '../hooks/activityFormat';
import { initialActivityTab, type ActivityTab } from '../hooks/todayDeck';
import { RecordText } from '../../../shell/ui/RecordText';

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

const small = 'app-button-ghost !h-7 !px-2 text-xs';

function ReminderLine({ reminder }: { reminder: ReminderView }): JSX.Element {
  return (
    <>
      <p className="truncate text-sm font-medium text-ink-950">
        <RecordText text={reminder.title} />
      </p>
      <p className="text-xs text-ink-500">
        {reminder.person !== null ? <RecordText text={reminder.person.name} /> : <span>未关联人物</span>}
        {' · '}
        <span>{formatShortDateTime(reminder.due_at, '时间未设置')}</span>
      </p>
    </>
  );
}

export const TodayActivityTabs = forwardRef<HTMLElement, TodayActivityTabsProps>(function TodayActivityTabs(props, ref) {
  const { overview } = props;
  // Chosen once, from the overview the page opened with: a refresh never moves the tab.
  const [tab, setTab] = useState<ActivityTab>(() => initialActivityTab(overview));
  const [expanded, setExpanded] = useState(false);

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

  const empty = (text: string): JSX.Element => <p className="py-3 text-sm text-ink-500">{text}</p>;

  let panel: JSX.Element;
  if (tab === 'today') {
    const items = overview.today_reminders.slice(0, 2);
    panel =
      items.length === 0 ? (
        empty('今天暂无提醒')
      ) : (
        <ul className="space-y-2">
          {items.map((reminder) => (
            <li key={reminder.id} className="rounded-xl border border-paper-200 px-3 py-2">
              <ReminderLine reminder={reminder} />
              <div className="mt-1 flex gap-1">
                <button type="button" className={small} onClick={() => props.onComplete(reminder)}>
                  完成
                </button>
                <button type="button" className={small} onClick={() => props.onSnoozeTomorrow(reminder)}>
                  延期
                </button>
                <button type="button" className={small} onClick={() => props.onOpenPerson(reminder.person_id)}>
                  查看这个人
                </button>
              </div>
            </li>
          ))}
        </ul>
      );
  } else if (tab === 'overdue') {
    const items = overview.overdue_reminders.slice(0, 2);
    panel =
      items.length === 0 ? (
        empty('暂无逾期提醒')
      ) : (
        <ul className="space-y-2">
          {items.map((reminder) => (
            <li key={reminder.id} className="rounded-xl border border-rose-200 bg-rose-50/50 px-3 py-2" data-urgent="true">
              <ReminderLine reminder={reminder} />
              <div className="mt-1 flex gap-1">
                <button type="button" className={small} onClick={() => props.onSnoozeThreeDays(reminder)}>
                  延期
                </button>
                <button type="button" className={small} onClick={() => props.onIgnore(reminder)}>
                  忽略
                </button>
                <button type="button" className={small} onClick={() => props.onOpenPerson(reminder.person_id)}>
                  查看这个人
                </button>
              </div>
            </li>
          ))}
        </ul>
      );
  } else if (tab === 'dates') {
    const items = overview.important_dates.slice(0, 2);
    panel =
      items.length === 0 ? (
        empty('暂无近期重要日期')
      ) : (
        <ul className="space-y-2">
          {items.map((date) => (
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
          ))}
        </ul>
      );
  } else {
    const items = overview.recent_interactions.slice(0, 2);
    panel =
      items.length === 0 ? (
        empty('暂无联系记录')
      ) : (
        <ul className="space-y-2">
          {items.map((interaction) => (
            <li key={interaction.id} className="rounded-xl border border-paper-200 px-3 py-2" data-interaction-id={interaction.id}>
              <p className="truncate text-sm font-medium text-ink-950">
                <RecordText text={interaction.title} />
              </p>
              <p className="text-xs text-ink-500">
                <span>{interaction.interaction_type}</span>
                {' · '}
                <span>{formatShortDateTime(interaction.occurred_at, '时间未设置')}</span>
              </p>
              <div className="mt-1 flex gap-1">
                <button type="button" className={small} onClick={() => props.onViewInteraction(interaction)}>
                  查看详情
                </button>
                <button type="button" className={small} onClick={() => props.onFollowUp(interaction)}>
                  创建后续提醒
                </button>
                <button type="button" className={small} onClick={() => props.onOpenPerson(interaction.persons[0]?.id ?? null)}>
                  查看这个人
                </button>
              </div>
            </li>
          ))}
        </ul>
      );
  }

  return (
    <section ref={ref} className="app-panel p-4" aria-labelledby="today-activity-title" data-testid="today-activity">
      <h2 id="today-activity-title" className="mb-3 text-base font-semibold text-ink-950">
        今日动态
      </h2>
      <div className="flex flex-wrap gap-1.5" role="tablist">
        {tabs.map((entry) => (
          <button
            key={entry.key}
            type="button"
            role="tab"
            aria-selected={entry.key === tab}
            data-tab={entry.key}
            className={`rounded-full border px-3 py-1 text-xs ${entry.key === tab ? 'border-moss-600 bg-moss-50 text-moss-700' : 'border-paper-200 text-ink-600'}`}
            onClick={() => select(entry.key)}
          >
            <span>{entry.label}</span> <span>{entry.count}</span>
          </button>
        ))}
      </div>
      {expanded && (
        <div className="mt-3" role="tabpanel">
          {panel}
        </div>
      )}
    </section>
  );
});
