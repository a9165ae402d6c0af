import { NotebookPen, Plus } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { HeatmapCalendar, StreakBadge, checkAchievements, useHeatmapStreak, type HeatmapDay } from '../../../entities/insights';
import { OrganizationDetail, PersonProfilePanel, TagDetail, openPersonInteractions } from '../../../entities/details';
import { SideDrawer } from '../../../shell/ui/SideDrawer';
import { PersonAvatar } from '../../../entities/person';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { daysFromNowAtNine } from '../../../shell/ui/dateTime';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import {
  type InteractionView,
  type PersonSummary,
  type ReminderView,
  usePersonProfile,
  completeReminder,
  ignoreReminder,
  snoozeReminder,
  StatTile,
  InteractionEditor,
  PersonArchivePanel,
  ReminderEditor,
  snoozeDueAt,
  sharedDateFormat,
  navigateTo,
} from '../../../entities/records';
import { OVERVIEW_REFRESH_MS, useHeatmap, usePeopleChoices, useTodayOverview } from '../api/todayReads';
import { QuickPersonEdit } from '../components/QuickPersonEdit';
import { TodayActivityTabs } from '../components/TodayActivityTabs';
import { TodayDeck } from '../components/TodayDeck';
import { buildDeckCards, insightRail, isEmptyWorkspace } from '../hooks/todayDeck';

const NO_PEOPLE: PersonSummary[] = [];
const NO_DAYS: HeatmapDay[] = [];

type Editor =
  | { kind: 'interaction'; personIds: number[]; date: Date | null; interaction: InteractionView | null }
  | { kind: 'reminder' }
  | { kind: 'follow-up'; interaction: InteractionView };

function todayLine(): string {
  return sharedDateFormat({ month: '2-digit', day: '2-digit', weekday: 'short' }).format(new Date());
}

export function TodayPage(): JSX.Element {
  const { toast, clearToast, showToast, showError } = useToast();
  const overviewRead = useTodayOverview();
  const peopleRead = usePeopleChoices();
  const heatmapRead = useHeatmap(365);
  const [editor, setEditor] = useState<Editor | null>(null);
  const [drawerPerson, setDrawerPerson] = useState<number | null>(null);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [quickEdit, setQuickEdit] = useState<number | null>(null);
  const [organizationId, setOrganizationId] = useState<number | null>(null);
  const [tagId, setTagId] = useState<number | null>(null);
  const profileRead = usePersonProfile(drawerPerson);
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const activityRef = useRef<HTMLElement>(null);
  const overview = overviewRead.data ?? null;
  const people = peopleRead.data?.items ?? NO_PEOPLE;
  const heatmap = heatmapRead.data ?? NO_DAYS;
  const streak = useHeatmapStreak(heatmap, heatmapRead.isError);
  const error = overviewRead.isError ? errorMessageOf(overviewRead.error, '总览数据加载失败，请稍后重试。') : '';
  const profile = profileRead.data ?? null;
  const { refetch: refetchOverview } = overviewRead;
  const { refetch: refetchHeatmap } = heatmapRead;

  useEffect(() => {
    if (peopleRead.isError) console.warn('list_persons failed', peopleRead.error);
  }, [peopleRead.isError, peopleRead.error]);

  // The overview is read again once a minute and whenever the page is shown again; the
  // achievements are checked on opening and on showing again.
  useEffect(() => {
    checkAchievements().catch(() => undefined);
    const timer = window.setInterval(() => void refetchOverview(), OVERVIEW_REFRESH_MS);
    const onVisible = (): void => {
      if (document.visibilityState !== 'visible') return;
      void refetchOverview();
      void refetchHeatmap();
      checkAchievements().catch(() => undefined);
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [refetchOverview, refetchHeatmap]);

  // A profile that cannot be read closes nothing that is open; opening one that fails says so.
  useEffect(() => {
    if (profileRead.isError && !drawerOpen && drawerPerson !== null) {
      showToast('人物档案加载失败。', 'error');
      setDrawerPerson(null);
    }
  }, [profileRead.isError, drawerOpen, drawerPerson, showToast]);
  useEffect(() => {
    if (drawerPerson !== null && profileRead.data !== undefined && profileRead.data.person.id === drawerPerson) setDrawerOpen(true);
  }, [drawerPerson, profileRead.data]);

  const cards = useMemo(() => (overview === null ? null : buildDeckCards(overview, people)), [overview, people]);
  const rail = useMemo(() => (overview === null ? [] : insightRail(overview, people, new Date())), [overview, people]);
  const railReminders = overview === null ? 0 : overview.overdue_reminders.length + overview.today_reminders.length;

  const act = async (run: () => Promise<unknown>, message: string): Promise<void> => {
    try {
      await run();
      showToast(message);
    } catch (failure: unknown) {
      showError(failure);
    }
  };

  const snoozeTo = (reminder: ReminderView, days: number, message: string): void => {
    const dueAt = snoozeDueAt(daysFromNowAtNine(days));
    if (dueAt !== null) void act(() => snoozeReminder(reminder.id, dueAt), message);
  };

  const openPerson = (id: number | null): void => {
    if (id === null) {
      showToast('该记录没有关联人物。', 'warning');
      return;
    }
    if (id === drawerPerson && profile !== null) setDrawerOpen(true);
    else setDrawerPerson(id);
  };

  const recordFor = (personIds: number[], date: Date | null = null): void => setEditor({ kind: 'interaction', personIds, date, interaction: null });
  const editorDone = (message: string): void => {
    setEditor(null);
    showToast(message);
  };
  const scrollToActivity = (): void => activityRef.current?.scrollIntoView({ behavior: 'smooth', block: 'center' });
  const stat = (value: number | undefined): string | number => (value === undefined ? '—' : value);

  const empty = overview !== null && isEmptyWorkspace(overview);

  return (
    <div className="flex flex-col gap-5" data-page="today">
      <Toast toast={toast} onClose={clearToast} />
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <div className="flex items-center gap-3">
            <h1 className="text-2xl font-semibold text-ink-950">今日</h1>
            {streak.current > 0 && <StreakBadge currentStreak={streak.current} longestStreak={streak.longest} compact />}
          </div>
          <p className="mt-1 text-sm text-ink-500">{todayLine()}</p>
        </div>
        <div className="flex gap-2">
          <button type="button" className="app-button-primary" data-testid="today-record" onClick={() => recordFor([])}>
            <NotebookPen size={16} aria-hidden="true" />
            记录联系
          </button>
          <button type="button" className="app-button-secondary" onClick={() => setEditor({ kind: 'reminder' })}>
            <Plus size={16} aria-hidden="true" />
            新建备忘
          </button>
        </div>
      </header>
      <section aria-label="今日总览" className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <StatTile label="人脉" value={stat(overview?.person_count)} onClick={() => navigateTo('/persons')} />
        <StatTile label="组织机构" value={stat(overview?.organization_count)} onClick={() => navigateTo('/persons?manage=organizations')} />
        <StatTile label="标签" value={stat(overview?.tag_count)} onClick={() => navigateTo('/persons?manage=tags')} />
        <StatTile label="提醒" value={stat(overview?.pending_reminder_count)} onClick={scrollToActivity} />
      </section>
      {error !== '' && overview !== null && (
        <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
          {error}
        </p>
      )}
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
          <button type="button" className="app-button-primary" onClick={() => navigateTo('/persons')}>
            添加人物
          </button>
        </div>
      ) : (
        <div className="grid gap-5 lg:grid-cols-[1fr_20rem]">
          <div className="min-w-0 space-y-5">
            <TodayDeck cards={cards} onOpenPerson={openPerson} onRecord={(id) => recordFor([id])} />
            {overview !== null && overview.person_count > 0 && overview.relationship_count === 0 && (
              <div className="flex flex-wrap items-center justify-between gap-3 rounded-2xl border border-moss-100 bg-moss-50 px-4 py-3 text-sm text-moss-700">
                <span>你已经添加了人物。下一步可以为人物建立关系，让图谱真正生长。</span>
                <button type="button" className="app-button-secondary !h-8" onClick={() => navigateTo('/graph')}>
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
                onOpenPerson={openPerson}
                onViewInteraction={(interaction) => setEditor({ kind: 'interaction', personIds: [], date: null, interaction })}
                onFollowUp={(interaction) => setEditor({ kind: 'follow-up', interaction })}
              />
            )}
          </div>
          <aside className="app-panel h-fit p-4" aria-labelledby="insight-title">
            <h2 id="insight-title" className="mb-3 text-base font-semibold text-ink-950">
              人际洞察
            </h2>
            {rail.length === 0 ? (
              <div className="text-sm">
                <p className="font-medium text-ink-800">目前没有需要优先跟进的人</p>
                <p className="text-ink-500">近期联系节奏正常。</p>
              </div>
            ) : (
              <>
                <ul className="space-y-2">
                  {rail.map((entry) => (
                    <li key={entry.person.id} className="flex items-center gap-2">
                      <button
                        type="button"
                        className="flex min-w-0 flex-1 items-center gap-2 rounded-xl px-1 py-1 text-left hover:bg-paper-100"
                        aria-label={`打开${showBidiControls(entry.person.name)}的人物档案`}
                        onClick={() => openPerson(entry.person.id)}
                      >
                        <PersonAvatar name={entry.person.name} avatar={entry.person.avatar} size="sm" />
                        <span className="min-w-0">
                          <RecordText className="block truncate text-sm font-medium text-ink-900" text={entry.person.name} />
                          <span className="block truncate text-xs text-ink-500">
                            {entry.days === null ? '暂无联系记录' : `${entry.days} 天未联系`}
                            {entry.reminders > 0 && (
                              <>
                                {' · '}
                                {entry.reminders}
                                {' 条待处理提醒'}
                              </>
                            )}
                          </span>
                        </span>
                      </button>
                      <button
                        type="button"
                        className="app-button-ghost h-8 w-8 shrink-0 !p-0"
                        title="记录联系"
                        aria-label={`记录与${showBidiControls(entry.person.name)}的联系`}
                        onClick={() => recordFor([entry.person.id])}
                      >
                        <NotebookPen size={14} aria-hidden="true" />
                      </button>
                    </li>
                  ))}
                </ul>
                <button type="button" className="app-button-ghost mt-2 !h-8 w-full text-xs" onClick={() => navigateTo('/persons?focus=stale')}>
                  查看全部
                </button>
              </>
            )}
            {railReminders > 0 && (
              <button type="button" className="app-button-secondary mt-3 !h-8 w-full text-xs" aria-label="查看提醒" onClick={scrollToActivity}>
                {railReminders}
                {' 条待处理提醒'}
              </button>
            )}
          </aside>
        </div>
      )}
      {overview !== null && !empty && (
        <HeatmapCalendar
          data={heatmap}
          onDayClick={(date) => navigateTo(`/interactions?date=${date}`)}
          onDayRecord={(date) => {
            const [year, month, day] = date.split('-').map(Number);
            recordFor([], year !== undefined && month !== undefined && day !== undefined ? new Date(year, month - 1, day, 12, 0, 0) : null);
          }}
        />
      )}
      <InteractionEditor
        open={editor?.kind === 'interaction'}
        interaction={
          editor?.kind === 'interaction' && editor.interaction !== null
            ? (overview?.recent_interactions.find((item) => item.id === editor.interaction?.id) ?? editor.interaction)
            : null
        }
        initialPersonIds={editor?.kind === 'interaction' ? editor.personIds : undefined}
        initialDate={editor?.kind === 'interaction' ? editor.date : null}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => editorDone(message)}
        onError={(message) => showToast(message, 'error')}
      />
      <ReminderEditor
        open={editor?.kind === 'reminder' || editor?.kind === 'follow-up'}
        initialInteractionId={editor?.kind === 'follow-up' ? editor.interaction.id : null}
        initialPersonId={editor?.kind === 'follow-up' ? (editor.interaction.persons[0]?.id ?? null) : null}
        initialOrganizationId={editor?.kind === 'follow-up' ? (editor.interaction.organizations[0]?.id ?? null) : null}
        titleHint={editor?.kind === 'follow-up' ? `联系：${editor.interaction.title}` : undefined}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => editorDone(message)}
        onError={(message) => showToast(message, 'error')}
      />
      <SideDrawer
        open={drawerOpen}
        title={profile?.person.name ?? ''}
        onClose={() => {
          setDrawerOpen(false);
          setDrawerPerson(null);
        }}
      >
        {profile !== null && (
          <div className="space-y-3">
            <div className="flex justify-end">
              <button type="button" className="app-button-secondary !h-8 text-xs" onClick={() => setQuickEdit(profile.person.id)}>
                编辑
              </button>
            </div>
            <PersonProfilePanel
              profile={profile}
              onOpenOrganization={setOrganizationId}
              onOpenTag={setTagId}
              onRefresh={() => void profileRead.refetch()}
              archivesPanel={<PersonArchivePanel personId={profile.person.id} archives={profile.archives} onRefresh={() => undefined} />}
              onOpenRelationships={() => {
                setDrawerOpen(false);
                setDrawerPerson(null);
                navigateToGraphFocus(profile.person.entity_id !== '' ? profile.person.entity_id : `person-${profile.person.id}`, 1);
              }}
              onOpenInteractions={() => {
                setDrawerOpen(false);
                setDrawerPerson(null);
                openPersonInteractions(profile.person.id);
              }}
            />
          </div>
        )}
      </SideDrawer>
      <OrganizationDetail organizationId={organizationId} open={organizationId !== null} onClose={() => setOrganizationId(null)} />
      <TagDetail tagId={tagId} open={tagId !== null} onClose={() => setTagId(null)} />
      <QuickPersonEdit personId={quickEdit} onClose={() => setQuickEdit(null)} onSaved={() => setQuickEdit(null)} />
    </div>
  );
}
