import { Plus } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { toIsoTimestamp } from '../../../shell/i18n/dateTime';
import { errorText } from '../../../shell/ui/errorText';
import {
  type InteractionView,
  type PersonSummary,
  type ReminderView,
  deleteInteraction,
  completeReminder,
  ignoreReminder,
  snoozeReminder,
  ErrorBox,
  StatTile,
  InteractionEditor,
  ReminderEditor,
} from '../../../entities/records';
import { useInteractionTimeline } from '../api/interactionReads';
import { useReminders } from '../api/reminderReads';
import { usePeopleChoices } from '../api/todayReads';
import { InteractionFilterBar } from '../components/InteractionFilterBar';
import { InteractionSidePanels } from '../components/InteractionSidePanels';
import { InteractionTimeline } from '../components/InteractionTimeline';
import { editorOutcome } from '../hooks/editorOutcome';
import { noticedStep } from '../hooks/noticedStep';
import { PAGE_SIZE, countSince, recentPeople, typeCounts } from '../hooks/timeline';
import { useInteractionFilters } from '../hooks/useInteractionFilters';

const DAY_MS = 24 * 60 * 60 * 1000;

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

const NEW_REMINDER: ReminderTarget = { interactionId: null, personId: null, organizationId: null, projectId: null };

/** A reminder to follow an interaction up, about whom and what it was about. */
function followUpOf(interaction: InteractionView): ReminderTarget {
  return {
    interactionId: interaction.id,
    personId: interaction.persons[0]?.id ?? null,
    organizationId: interaction.organizations[0]?.id ?? null,
    projectId: interaction.projects[0]?.id ?? null,
    titleHint: `提醒：${interaction.title}`,
  };
}

const NO_INTERACTIONS: InteractionView[] = [];
const NO_REMINDERS: ReminderView[] = [];
const NO_PEOPLE: PersonSummary[] = [];

export function InteractionsPage(): JSX.Element {
  const { toast, clearToast, showToast, showError } = useToast();
  const [openedAt] = useState(() => new Date());
  const [editor, setEditor] = useState<EditorTarget | null>(null);
  const [reminderEditor, setReminderEditor] = useState<ReminderTarget | null>(null);
  const filters = useInteractionFilters();

  const timeline = useInteractionTimeline(filters.query, PAGE_SIZE);
  const pending = useReminders('pending');
  const peopleRead = usePeopleChoices();
  const items = useMemo(() => timeline.data?.pages.flatMap((page) => page.items) ?? NO_INTERACTIONS, [timeline.data]);
  const reminders = pending.data?.items ?? NO_REMINDERS;
  const people = peopleRead.data?.items ?? NO_PEOPLE;
  const failed = timeline.isError || pending.isError;
  const error = failed ? errorText(timeline.error ?? pending.error, '联系和提醒加载失败。') : '';

  const objects = useMemo(() => recentPeople(items), [items]);
  const types = useMemo(() => typeCounts(items), [items]);
  const weekCount = useMemo(() => countSince(items, openedAt), [items, openedAt]);
  const overdueCount = reminders.filter((reminder) => reminder.effective_status === 'overdue').length;

  const act = noticedStep({ showToast, showError });
  const remove = async (interaction: InteractionView): Promise<void> => {
    if (!window.confirm(`删除联系记录「${interaction.title}」？`)) return;
    await act(() => deleteInteraction(interaction.id), '已删除联系记录', '删除联系记录失败。');
  };
  const reminderAction = (run: () => Promise<unknown>, message: string): Promise<void> => act(run, message, '提醒操作失败。');

  return (
    <div className="flex h-full flex-col gap-5" data-page="interactions">
      <Toast toast={toast} onClose={clearToast} />
      <header className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-ink-950">往来</h1>
        <div className="flex gap-2">
          <button type="button" className="app-button-secondary" onClick={() => setReminderEditor(NEW_REMINDER)}>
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
      <InteractionFilterBar filters={filters} people={people} />
      <ErrorBox text={error} />
      <div className="grid gap-5 lg:grid-cols-[1fr_18rem]">
        <InteractionTimeline
          items={items}
          loading={timeline.isPending}
          hasMore={timeline.hasNextPage}
          loadingMore={timeline.isFetchingNextPage}
          onLoadMore={() => void timeline.fetchNextPage()}
          onRecord={() => setEditor({ interaction: null })}
          onEdit={(interaction) => setEditor({ interaction })}
          onFollowUp={(interaction) => setReminderEditor(followUpOf(interaction))}
          onDelete={(interaction) => void remove(interaction)}
        />
        <InteractionSidePanels
          reminders={reminders}
          people={objects}
          types={types}
          onAddReminder={() => setReminderEditor(NEW_REMINDER)}
          onComplete={(reminder) => void reminderAction(() => completeReminder(reminder.id), '已完成提醒')}
          onSnoozeTomorrow={(reminder) =>
            void reminderAction(() => snoozeReminder(reminder.id, toIsoTimestamp(new Date(Date.now() + DAY_MS))), '已延期到明天')
          }
          onIgnore={(reminder) => void reminderAction(() => ignoreReminder(reminder.id), '已忽略提醒')}
        />
      </div>
      <InteractionEditor
        open={editor !== null}
        interaction={editor?.interaction == null ? null : (items.find((item) => item.id === editor.interaction?.id) ?? editor.interaction)}
        {...editorOutcome(() => setEditor(null), showToast)}
      />
      <ReminderEditor
        open={reminderEditor !== null}
        initialInteractionId={reminderEditor?.interactionId ?? null}
        initialPersonId={reminderEditor?.personId ?? null}
        initialOrganizationId={reminderEditor?.organizationId ?? null}
        initialProjectId={reminderEditor?.projectId ?? null}
        titleHint={reminderEditor?.titleHint}
        {...editorOutcome(() => setReminderEditor(null), showToast)}
      />
    </div>
  );
}
