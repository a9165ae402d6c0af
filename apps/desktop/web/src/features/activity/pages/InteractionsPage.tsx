import { Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Fragment, useCallback, useEffect, useMemo, useState } from 'react';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { toIsoTimestamp } from '../../../shell/ui/dateTime';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import type { InteractionView, PersonSummary, ReminderView } from '../api/activityTypes';
import { deleteInteraction, listInteractions } from '../api/interactionsApi';
import { completeReminder, ignoreReminder, listReminders, snoozeReminder } from '../api/remindersApi';
import { listPeople } from '../api/todayApi';
import { ErrorBox, Spinner, StatTile } from '../components/ActivityBits';
import { InteractionEditor } from '../components/InteractionEditor';
import { InteractionRow } from '../components/InteractionRow';
import { PendingReminderRow } from '../components/PendingReminderRow';
import { ReminderEditor } from '../components/ReminderEditor';
import { INTERACTION_TYPES } from '../components/interactionForm';
import { formatLongDate } from '../hooks/activityFormat';
import { PAGE_SIZE, countSince, personFilterOf, recentPeople, typeCounts } from '../hooks/timeline';

export const INTERACTIONS_FILTER_EVENT = 'quillory:interactions-filter';

declare global {
  interface WindowEventMap {
    'quillory:interactions-filter': CustomEvent<{ personId?: unknown }>;
  }
}

const DAY_MS = 24 * 60 * 60 * 1000;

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

export function InteractionsPage(): JSX.Element {
  // Choices inside a select are not rewritten by the page translator: they are translated here.
  const { t } = useTranslation();
  const { toast, clearToast, showToast, showError } = useToast();
  const [openedAt] = useState(() => new Date());
  const [items, setItems] = useState<InteractionView[]>([]);
  const [reminders, setReminders] = useState<ReminderView[]>([]);
  const [people, setPeople] = useState<PersonSummary[]>([]);
  const [search, setSearch] = useState('');
  const [personFilter, setPersonFilter] = useState(personFilterFromAddress);
  const [typeFilter, setTypeFilter] = useState('');
  const [dateFrom, setDateFrom] = useState(() => addressParam('date') ?? '');
  const [dateTo, setDateTo] = useState(() => addressParam('date') ?? '');
  const [editor, setEditor] = useState<EditorTarget | null>(null);
  const [reminderEditor, setReminderEditor] = useState<ReminderTarget | null>(null);
  const [reload, setReload] = useState(0);
  const [pageIndex, setPageIndex] = useState(0);
  const [hasMore, setHasMore] = useState(false);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');

  // A filter change starts the list again from its first page.
  const refilter = useCallback((apply: () => void) => {
    apply();
    setItems([]);
    setPageIndex(0);
  }, []);

  // After a write the list is read again from the top: appending the page in force again would
  // show its items twice.
  const reloadList = useCallback(() => {
    setPageIndex(0);
    setReload((count) => count + 1);
  }, []);

  useEffect(() => {
    const day = addressParam('date');
    if (day !== null && day !== '') {
      setDateFrom(day);
      setDateTo(day);
    }
    listPeople().then(
      (page) => setPeople(page.items),
      () => undefined,
    );
  }, [reload]);

  useEffect(() => {
    const onPop = (): void => refilter(() => setPersonFilter(personFilterFromAddress()));
    const onFilter = (event: CustomEvent<{ personId?: unknown }>): void => {
      const id = personFilterOf(event.detail?.personId);
      refilter(() => setPersonFilter(id === null ? '' : String(id)));
      setReload((count) => count + 1);
    };
    window.addEventListener('popstate', onPop);
    window.addEventListener(INTERACTIONS_FILTER_EVENT, onFilter);
    return () => {
      window.removeEventListener('popstate', onPop);
      window.removeEventListener(INTERACTIONS_FILTER_EVENT, onFilter);
    };
  }, [refilter]);

  useEffect(() => {
    let live = true;
    const timer = window.setTimeout(() => {
      setLoading(true);
      Promise.all([
        listInteractions({
          q: search,
          person_id: personFilter === '' ? undefined : Number(personFilter),
          interaction_type: typeFilter === '' ? undefined : typeFilter,
          date_from: dateFrom === '' ? undefined : dateFrom,
          date_to: dateTo === '' ? undefined : dateTo,
          limit: PAGE_SIZE,
          offset: pageIndex * PAGE_SIZE,
        }),
        listReminders('pending'),
      ]).then(
        ([page, pending]) => {
          if (!live) return;
          setItems((current) => (pageIndex === 0 ? page.items : [...current, ...page.items]));
          setHasMore(page.items.length >= PAGE_SIZE);
          setReminders(pending.items);
          setError('');
          setLoading(false);
        },
        (failure: unknown) => {
          if (!live) return;
          setError(errorMessageOf(failure, '联系和提醒加载失败。'));
          setLoading(false);
        },
      );
    }, 200);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [search, personFilter, typeFilter, dateFrom, dateTo, reload, pageIndex]);

  const objects = useMemo(() => recentPeople(items), [items]);
  const types = useMemo(() => typeCounts(items), [items]);
  const weekCount = useMemo(() => countSince(items, openedAt), [items, openedAt]);
  const overdueCount = reminders.filter((reminder) => reminder.effective_status === 'overdue').length;

  const remove = async (interaction: InteractionView): Promise<void> => {
    if (!window.confirm(`删除联系记录「${interaction.title}」？`)) return;
    try {
      await deleteInteraction(interaction.id);
      reloadList();
      showToast('已删除联系记录');
    } catch (failure: unknown) {
      showError(failure, '删除联系记录失败。');
    }
  };

  const reminderAction = async (run: () => Promise<unknown>, message: string): Promise<void> => {
    try {
      await run();
      reloadList();
      showToast(message);
    } catch (failure: unknown) {
      showError(failure, '提醒操作失败。');
    }
  };

  let previousDay = '';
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
          onChange={(event) => {
            const text = event.target.value;
            refilter(() => setSearch(text));
          }}
        />
        <select
          className="app-input"
          aria-label="人物"
          value={personFilter}
          onChange={(event) => {
            const value = event.target.value;
            refilter(() => setPersonFilter(value));
          }}
        >
          <option value="">{t('全部人物')}</option>
          {people.map((person) => (
            <option key={person.id} value={String(person.id)}>
              {person.name}
            </option>
          ))}
          {personFilter !== '' && !people.some((person) => String(person.id) === personFilter) && <option value={personFilter}>#{personFilter}</option>}
        </select>
        <select
          className="app-input"
          aria-label="类型"
          value={typeFilter}
          onChange={(event) => {
            const value = event.target.value;
            refilter(() => setTypeFilter(value));
          }}
        >
          <option value="">{t('全部类型')}</option>
          {INTERACTION_TYPES.map((type) => (
            <option key={type} value={type}>
              {t(type)}
            </option>
          ))}
        </select>
      </div>
      <ErrorBox text={error} />
      <div className="grid gap-5 lg:grid-cols-[1fr_18rem]">
        <section className="app-panel min-w-0 p-4" aria-labelledby="timeline-title">
          <h2 id="timeline-title" className="mb-3 text-sm font-semibold text-ink-600">
            联系时间线
          </h2>
          {loading && pageIndex === 0 ? (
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
              <ul className="space-y-1" data-testid="timeline">
                {items.map((interaction) => {
                  const day = formatLongDate(interaction.occurred_at);
                  const header = day !== previousDay;
                  previousDay = day;
                  return (
                    <Fragment key={interaction.id}>
                      {header && (
                        <li className="sticky top-0 z-10 bg-paper-50/95 px-3 py-1 text-xs font-semibold text-ink-500 backdrop-blur">{day}</li>
                      )}
                      <InteractionRow
                        interaction={interaction}
                        onEdit={() => setEditor({ interaction })}
                        onFollowUp={() =>
                          setReminderEditor({
                            interactionId: interaction.id,
                            personId: interaction.persons[0]?.id ?? null,
                            organizationId: interaction.organizations[0]?.id ?? null,
                            projectId: interaction.projects[0]?.id ?? null,
                            titleHint: `提醒：${interaction.title}`,
                          })
                        }
                        onDelete={() => void remove(interaction)}
                      />
                    </Fragment>
                  );
                })}
              </ul>
              <div className="mt-3 flex justify-center">
                {hasMore ? (
                  <button type="button" className="app-button-secondary" disabled={loading} onClick={() => setPageIndex((index) => index + 1)}>
                    {loading ? '加载中…' : '加载更多'}
                  </button>
                ) : (
                  <span className="text-xs text-ink-400">已显示全部往来记录</span>
                )}
              </div>
            </>
          )}
        </section>
        <aside className="space-y-4">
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
                    <span className="text-ink-800">{person.name}</span>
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
        </aside>
      </div>
      <InteractionEditor
        open={editor !== null}
        interaction={editor?.interaction ?? null}
        onClose={() => setEditor(null)}
        onSuccess={(_saved, message) => {
          setEditor(null);
          reloadList();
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
          reloadList();
          showToast(message);
        }}
        onError={(message) => showToast(message, 'error')}
      />
    </div>
  );
}
