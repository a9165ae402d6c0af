import { useEffect, useMemo, useRef, useState } from 'react';
import { HeatmapCalendar, useHeatmapStreak, type HeatmapDay } from '../../../entities/insights';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { daysFromNowAtNine } from '../../../shell/i18n/dateTime';
import { errorText } from '../../../shell/ui/errorText';
import { FormMessage } from '../../../shell/ui/FormMessage';
import {
  type PersonSummary,
  type ReminderView,
  completeReminder,
  ignoreReminder,
  snoozeReminder,
  StatTile,
  snoozeDueAt,
} from '../../../entities/records';
import { useHeatmap, usePeopleChoices, useTodayOverview } from '../api/todayReads';
import { TodayActivityTabs } from '../components/TodayActivityTabs';
import { TodayDeck } from '../components/TodayDeck';
import { TodayEditors, type TodayEditor } from '../components/TodayEditors';
import { TodayHeader } from '../components/TodayHeader';
import { TodayInsightRail } from '../components/TodayInsightRail';
import { TodayPersonDrawer } from '../components/TodayPersonDrawer';
import { noticedStep } from '../hooks/noticedStep';
import { buildDeckCards, insightRail, isEmptyWorkspace } from '../hooks/todayDeck';
import { useAfterFirstFrame } from '../hooks/useAfterFirstFrame';
import { useOverviewRefresh } from '../hooks/useOverviewRefresh';
import { usePersonDrawer } from '../hooks/usePersonDrawer';
import { openAddress } from '../../../shell/navigation/openAddress';
import { HeldWritesNotice } from '../../../entities/workspace';

const NO_PEOPLE: PersonSummary[] = [];
const NO_DAYS: HeatmapDay[] = [];

/** A calendar day, year-month-day, as noon of that day in local time; null for anything else. */
function noonOf(date: string): Date | null {
  const [year, month, day] = date.split('-').map(Number);
  return year !== undefined && month !== undefined && day !== undefined ? new Date(year, month - 1, day, 12, 0, 0) : null;
}

export function TodayPage(): JSX.Element {
  const { toast, clearToast, showToast, showError } = useToast();
  const overviewRead = useTodayOverview();
  const peopleRead = usePeopleChoices();
  const heatmapRead = useHeatmap(365);
  const [editor, setEditor] = useState<TodayEditor | null>(null);
  const drawer = usePersonDrawer(showToast);
  const activityRef = useRef<HTMLElement>(null);
  const overview = overviewRead.data ?? null;
  const people = peopleRead.data?.items ?? NO_PEOPLE;
  const heatmap = heatmapRead.data ?? NO_DAYS;
  const streak = useHeatmapStreak(heatmap, heatmapRead.isError);
  const error = overviewRead.isError ? errorText(overviewRead.error, '总览数据加载失败，请稍后重试。') : '';
  const { refetch: refetchOverview } = overviewRead;
  useOverviewRefresh(refetchOverview, heatmapRead.refetch);

  useEffect(() => {
    if (peopleRead.isError) console.warn('list_persons failed', peopleRead.error);
  }, [peopleRead.isError, peopleRead.error]);

  const cards = useMemo(() => (overview === null ? null : buildDeckCards(overview, people)), [overview, people]);
  const rail = useMemo(() => (overview === null ? [] : insightRail(overview, people, new Date())), [overview, people]);
  const railReminders = overview === null ? 0 : overview.overdue_reminders.length + overview.today_reminders.length;

  const act = noticedStep({ showToast, showError });

  const snoozeTo = (reminder: ReminderView, days: number, message: string): void => {
    const dueAt = snoozeDueAt(daysFromNowAtNine(days));
    if (dueAt !== null) void act(() => snoozeReminder(reminder.id, dueAt), message);
  };

  const recordFor = (personIds: number[], date: Date | null = null): void => setEditor({ kind: 'interaction', personIds, date, interaction: null });
  const editorDone = (message: string): void => {
    setEditor(null);
    showToast(message);
  };
  const scrollToActivity = (): void => activityRef.current?.scrollIntoView({ behavior: 'smooth', block: 'center' });
  const stat = (value: number | undefined): string | number => (value === undefined ? '—' : value);

  const empty = overview !== null && isEmptyWorkspace(overview);
  // The calendar is two thirds of the page's elements and lies below the rest: it comes a
  // frame after the page.
  const calendarShown = useAfterFirstFrame();

  return (
    <div className="flex flex-col gap-5" data-page="today">
      <Toast toast={toast} onClose={clearToast} />
      <TodayHeader streak={streak} onRecord={() => recordFor([])} onNewReminder={() => setEditor({ kind: 'reminder' })} />
      <HeldWritesNotice />
      <section aria-label="今日总览" className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <StatTile label="人脉" value={stat(overview?.person_count)} onClick={() => openAddress('/persons')} />
        <StatTile label="组织机构" value={stat(overview?.organization_count)} onClick={() => openAddress('/persons?manage=organizations')} />
        <StatTile label="标签" value={stat(overview?.tag_count)} onClick={() => openAddress('/persons?manage=tags')} />
        <StatTile label="提醒" value={stat(overview?.pending_reminder_count)} onClick={scrollToActivity} />
      </section>
      {overview !== null && <FormMessage text={error} />}
      {error !== '' && overview === null ? (
        <div className="app-panel flex flex-col items-center gap-3 px-6 py-10 text-center">
          <p className="text-sm text-rose-700">{error}</p>
          <button type="button" className="app-button-secondary" onClick={() => void refetchOverview()}>
            重新加载
          </button>
        </div>
      ) : empty ? (
        <div className="app-panel flex flex-col items-center gap-3 px-6 py-12 text-center">
          <p className="text-lg font-semibold text-ink-950">欢迎使用羽笺</p>
          <p className="max-w-md text-sm text-ink-600">先添加几个你在意的人，羽笺会帮你整理人物、关系、标签和提醒。</p>
          <button type="button" className="app-button-primary" onClick={() => openAddress('/persons')}>
            添加人物
          </button>
        </div>
      ) : (
        <div className="grid gap-5 lg:grid-cols-[1fr_20rem]">
          <div className="min-w-0 space-y-5">
            <TodayDeck cards={cards} onOpenPerson={drawer.openPerson} onRecord={(id) => recordFor([id])} />
            {overview !== null && overview.person_count > 0 && overview.relationship_count === 0 && (
              <div className="flex flex-wrap items-center justify-between gap-3 rounded-2xl border border-moss-100 bg-moss-50 px-4 py-3 text-sm text-moss-700">
                <span>你已经添加了人物。下一步可以为人物建立关系，让图谱真正生长。</span>
                <button type="button" className="app-button-secondary !h-8" onClick={() => openAddress('/graph')}>
                  打开脉络
                </button>
              </div>
            )}
            {overview !== null && (
              <TodayActivityTabs
                ref={activityRef}
                overview={overview}
                onComplete={(reminder) => void act(() => completeReminder(reminder.id), '已完成提醒')}
                onSnoozeTomorrow={(reminder) => snoozeTo(reminder, 1, '已延期到明天')}
                onSnoozeThreeDays={(reminder) => snoozeTo(reminder, 3, '已延期三天')}
                onIgnore={(reminder) => void act(() => ignoreReminder(reminder.id), '已忽略提醒')}
                onOpenPerson={drawer.openPerson}
                onViewInteraction={(interaction) => setEditor({ kind: 'interaction', personIds: [], date: null, interaction })}
                onFollowUp={(interaction) => setEditor({ kind: 'follow-up', interaction })}
              />
            )}
          </div>
          <TodayInsightRail
            rail={rail}
            reminderCount={railReminders}
            onOpenPerson={drawer.openPerson}
            onRecord={(id) => recordFor([id])}
            onShowReminders={scrollToActivity}
          />
        </div>
      )}
      {overview !== null && !empty && calendarShown && (
        <HeatmapCalendar
          data={heatmap}
          onDayClick={(date) => openAddress(`/interactions?date=${date}`)}
          onDayRecord={(date) => recordFor([], noonOf(date))}
        />
      )}
      <TodayEditors
        editor={editor}
        recentInteractions={overview?.recent_interactions ?? []}
        onClose={() => setEditor(null)}
        onDone={editorDone}
        onError={(message) => showToast(message, 'error')}
      />
      <TodayPersonDrawer drawer={drawer} />
    </div>
  );
}
