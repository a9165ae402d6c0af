import { Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useEffect, useMemo, useState } from 'react';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { toIsoTimestamp } from '../../../shell/ui/dateTime';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import {
  type InteractionView,
  type PersonSummary,
  type ReminderView,
  deleteInteraction,
  completeReminder,
  ignoreReminder,
  snoozeReminder,
  ErrorBox,
  Spinner,
  StatTile,
  InteractionEditor,
  ReminderEditor,
  INTERACTION_TYPES,
  useSettledText,
} from '../../../entities/records';
import { useInteractionTimeline } from '../api/interactionReads';
import { useReminders } from '../api/reminderReads';
import { usePeopleChoices } from '../api/todayReads';
import { InteractionRow } from '../components/InteractionRow';
import { PendingReminderRow } from '../components/PendingReminderRow';
import { WindowedList } from '../components/WindowedList';
import { formatLongDate } from '../hooks/activityFormat';
import { PAGE_SIZE, countSince, personFilterOf, recentPeople, typeCounts } from '../hooks/timeline';

export const INTERACTIONS_FILTER_EVENT = 'quillory:interactions-filter';

declare global {
  interface WindowEventMap {
    'quillory:interactions-filter': CustomEvent<{ personId?: unknown }>;
  }
}

const DAY_MS = 24 * 60 * 60 * 1000;
const SEARCH_PAUSE_MS = 200;

function addressParam(name: string): string | null {
  return new URLSearchParams(window.location.search).get(name);
}

function personFilterFromAddress(): string {
  const id = personFilterOf(addressParam('person'));
  return id === null ? '' : String(id);
}

interface EditorTarget {
  interaction: InteractionView | null;
}

interface ReminderTarget {
  interactionId: number | null;
  personId: number | null;
  organizationId: number | null;
  projectId: number | null;
  titleHint?: string;
}

type TimelineEntry = { kind: 'day'; day: string; first: number } | { kind: 'interaction'; interaction: InteractionView };

/** The timeline's rows: a day header before the first interaction of each day. */
function timelineEntries(items: readonly InteractionView[]): TimelineEntry[] {
  const entries: TimelineEntry[] = [];
  let previousDay = '';
  for (const interaction of items) {
    const day = formatLongDate(interaction.occurred_at);
    if (day !== previousDay) entries.push({ kind: 'day', day, first: interaction.id });
    previousDay = day;
    entries.push({ kind: 'interaction', interaction });
  }
  return entries;
}

const NO_INTERACTIONS: InteractionView[] = [];
const NO_REMINDERS: ReminderView[] = [];
const NO_PEOPLE: PersonSummary[] = [];

export function InteractionsPage(): JSX.Element {
  // Choices inside a select are not rewritten by the page translator: they are translated here.
  const { t } = useTranslation();
  const { toast, clearToast, showToast, showError } = useToast();
  const [openedAt] = useState(() => new Date());
  const [search, setSearch] = useState('');
  const [personFilter, setPersonFilter] = useState(personFilterFromAddress);
  const [typeFilter, setTypeFilter] = useState('');
  const [day, setDay] = useState(() => addressParam('date') ?? '');
  const [editor, setEditor] = useState<EditorTarget | null>(null);
  const [reminderEditor, setReminderEditor] = useState<ReminderTarget | null>(null);
  const settledSearch = useSettledText(search, SEARCH_PAUSE_MS);

  const filter = useMemo(
    () => ({
      q: settledSearch,
      person_id: personFilter === '' ? undefined : Number(personFilter),
      interaction_type: typeFilter === '' ? undefined : typeFilter,
      date_from: day === '' ? undefined : day,
      date_to: day === '' ? undefined : day,
    }),
    [settledSearch, personFilter, typeFilter, day],
  );
  const timeline = useInteractionTimeline(filter, PAGE_SIZE);
  const pending = useReminders('pending');
  const peopleRead = usePeopleChoices();
  const items = useMemo(() => timeline.data?.pages.flatMap((page) => page.items) ?? NO_INTERACTIONS, [timeline.data]);
  const reminders = pending.data?.items ?? NO_REMINDERS;
  const people = peopleRead.data?.items ?? NO_PEOPLE;
  const failed = timeline.isError || pending.isError;
  const error = failed ? errorMessageOf(timeline.error ?? pending.error, '联系和提醒加载失败。') : '';
  const entries = useMemo(() => timelineEntries(items), [items]);

  // The filters the address sets follow the address: a move to the page from the navigation
  // (with or without a day or a person) or a step back through the history takes them again.
  useEffect(() => {
    const follow = (): void => {
      if (window.location.pathname !== '/interactions') return;
      setDay(addressParam('date') ?? '');
      setPersonFilter(personFilterFromAddress());
    };
    const onFilter = (event: CustomEvent<{ personId?: unknown }>): void => {
      const id = personFilterOf(event.detail?.personId);
      setPersonFilter(id === null ? '' : String(id));
    };
    const stopFollowing = useNavigationStore.subscribe(follow);
    window.addEventListener('popstate', follow);
    window.addEventListener(INTERACTIONS_FILTER_EVENT, onFilter);
    return () => {
      stopFollowing();
      window.removeEventListener('popstate', follow);
      window.removeEventListener(INTERACTIONS_FILTER_EVENT, onFilter);
    };
  }, []);

  const clearDay = (): void => {
    setDay('');
    const params = new URLSearchParams(window.location.search);
    params.delete('date');
    const rest = params.toString();
    window.history.replaceState(window.history.state, '', `/interactions${rest === '' ? '' : `?${rest}`}`);
  };

  const objects = useMemo(() => recentPeople(items), [items]);
  const types = useMemo(() => typeCounts(items), [items]);
  const weekCount = useMemo(() => countSince(items, openedAt), [items, openedAt]);
  const overdueCount = reminders.filter((reminder) => reminder.effective_status === 'overdue').length;

  const remove = async (interaction: InteractionView): Promise<void> => {
    if (!window.confirm(`删除联系记录「${interaction.title}」？`)) return;
    try {
      await deleteInteraction(interaction.id);
      showToast('已删除联系记录');
    } catch (failure: unknown) {
      showError(failure, '删除联系记录失败。');
    }
  };

  const reminderAction = async (run: () => Promise<unknown>, message: string): Promise<void> => {
    try {
      await run();
      showToast(message);
    } catch (failure: unknown) {
      showError(failure, '提醒操作失败。');
    }
  };

  return (
    <div className="flex h-full flex-col gap-5" data-page="interactions">
      <Toast toast={toast} onClose={clearToast} />
      <header className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-ink-950">往来</h1>
        <div className="flex gap-2">
          <button
            type="button"
            className="app-button-secondary"
            onClick={() => setReminderEditor({ interactionId: null, personId: null, organizationId: null, projectId: null })}
          >
            新增提醒
          </button>
          <button type="button" className="app-button-primary" onClick={() => setEditor({ interaction: null })}>
            <Plus size={16} aria-hidden="true" />
            新增联系
          </button>
        </div>
      </header>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <StatTile label="本周联系" value={weekCount} />
        <StatTile label="待处理提醒" value={reminders.length} />
        <StatTile label="逾期提醒" value={overdueCount} danger={overdueCount > 0} />
        <StatTile label="涉及人物" value={objects.length} />
      </div>
      <div className="flex flex-wrap gap-2">
        <input
          type="search"
          className="app-input min-w-64 flex-1"
          placeholder="按标题搜索联系记录"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <select
          className="app-input"
          aria-label="人物"
          value={personFilter}
          onChange={(event) => setPersonFilter(event.target.value)}
        >
          <option value="">{t('全部人物')}</option>
          {people.map((person) => (
            <option key={person.id} value={String(person.id)}>
              {showBidiControls(person.name)}
            </option>
          ))}
          {personFilter !== '' && !people.some((person) => String(person.id) === personFilter) && <option value={personFilter}>#{personFilter}</option>}
        </select>
        <select
          className="app-input"
          aria-label="类型"
          value={typeFilter}
          onChange={(event) => setTypeFilter(event.target.value)}
        >
          <option value="">{t('全部类型')}</option>
          {INTERACTION_TYPES.map((type) => (
            <option key={type} value={type}>
              {t(type)}
            </option>
          ))}
        </select>
      </div>
      {day !== '' && (
        <div className="flex items-center gap-2 text-sm" data-testid="date-filter">
          <span className="rounded-full border border-moss-200 bg-moss-50 px-3 py-1 text-moss-700">
            <span>日期：</span>
            <span>{day}</span>
          </span>
          <button type="button" className="app-button-ghost !h-8 !px-2 text-xs" onClick={clearDay}>
            清除日期筛选
          </button>
        </div>
      )}
      <ErrorBox text={error} />
      <div className="grid gap-5 lg:grid-cols-[1fr_18rem]">
        <section className="app-panel min-w-0 p-4" aria-labelledby="timeline-title">
          <h2 id="timeline-title" className="mb-3 text-sm font-semibold text-ink-600">
            联系时间线
          </h2>
          {timeline.isPending ? (
            <div className="flex flex-col items-center">
              <Spinner label="加载中" />
              <span className="text-sm text-ink-500">加载中</span>
            </div>
          ) : items.length === 0 ? (
            <div className="flex flex-col items-center gap-3 py-10 text-center">
              <p className="text-base font-semibold text-ink-800">还没有联系记录</p>
              <button type="button" className="app-button-primary" onClick={() => setEditor({ interaction: null })}>
                记录联系
              </button>
            </div>
          ) : (
            <>
              <WindowedList
                items={entries}
                rowEstimate={96}
                className="space-y-1"
                testId="timeline"
                itemKey={(entry) => (entry.kind === 'day' ? `day-${entry.first}` : entry.interaction.id)}
                renderItem={(entry) =>
                  entry.kind === 'day' ? (
                    <li className="sticky top-0 z-10 bg-paper-50/95 px-3 py-1 text-xs font-semibold text-ink-500 backdrop-blur">{entry.day}</li>
                  ) : (
                    <InteractionRow
                      interaction={entry.interaction}
                      onEdit={() => setEditor({ interaction: entry.interaction })}
                      onFollowUp={() =>
                        setReminderEditor({
                          interactionId: entry.interaction.id,
                          personId: entry.interaction.persons[0]?.id ?? null,
                          organizationId: entry.interaction.organizations[0]?.id ?? null,
                          projectId: entry.interaction.projects[0]?.id ?? null,
                          titleHint: `提醒：${entry.interaction.title}`,
                        })
                      }
                      onDelete={() => void remove(entry.interaction)}
                    />
                  )
                }
              />
              <div className="mt-3 flex justify-center">
                {timeline.hasNextPage ? (
                  <button
                    type="button"
                    className="app-button-secondary"
                    disabled={timeline.isFetchingNextPage}
                    onClick={() => void timeline.fetchNextPage()}
                  >
                    {timeline.isFetchingNextPage ? '加载中…' : '加载更多'}
                  </button>
                ) : (
                  <span className="text-xs text-ink-400">已显示全部往来记录</span>
                )}
              </div>
            </>
          )}
        </section>
        <div className="space-y-4">
          <section className="app-panel p-4">
            <div className="mb-2 flex items-center justify-between">
              <h2 className="text-sm font-semibold text-ink-600">待处理提醒</h2>
              <button
                type="button"
                className="app-button-ghost !h-7 !px-2 text-xs"
                onClick={() => setReminderEditor({ interactionId: null, personId: null, organizationId: null, projectId: null })}
              >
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
                    onComplete={() => void reminderAction(() => completeReminder(reminder.id), '已完成提醒')}
                    onSnooze={() =>
                      void reminderAction(() => snoozeReminder(reminder.id, toIsoTimestamp(new Date(Date.now() + DAY_MS))), '已延期到明天')
                    }
                    onIgnore={() => void reminderAction(() => ignoreReminder(reminder.id), '已忽略提醒')}
                  />
                ))}
              </ul>
            )}
          </section>
          <section className="app-panel p-4">
            <h2 className="mb-2 text-sm font-semibold text-ink-600">最近对象</h2>
            {objects.length === 0 ? (
              <p className="text-sm text-ink-500">暂无对象。</p>
            ) : (
              <ul className="space-y-1 text-sm">
                {objects.map((person) => (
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
      </div>
      <InteractionEditor
        open={editor !== null}
        interaction={editor?.interaction == null ? null : (items.find((item) => item.id === editor.interaction?.id) ?? editor.interaction)}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => {
          setEditor(null);
          showToast(message);
        }}
        onError={(message) => showToast(message, 'error')}
      />
      <ReminderEditor
        open={reminderEditor !== null}
        initialInteractionId={reminderEditor?.interactionId ?? null}
        initialPersonId={reminderEditor?.personId ?? null}
        initialOrganizationId={reminderEditor?.organizationId ?? null}
        initialProjectId={reminderEditor?.projectId ?? null}
        titleHint={reminderEditor?.titleHint}
        onClose={() => setReminderEditor(null)}
        onSuccess={(_saved, message) => {
          setReminderEditor(null);
          showToast(message);
        }}
        onError={(message) => showToast(message, 'error')}
      />
    </div>
  );
}
