import { callCommand } from '../../../shell/bridge';
import { RecordText } from '../../../shell/ui/RecordText';
import { shownDate } from '../../../shell/i18n/dateText';
import { snoozeUntilTomorrow } from '../../person';
import { RowButton } from './detailParts';
import { DetailListSection, DetailRow } from './DetailList';
import type { EditorPreset } from './DetailRecordDialogs';
import { listOf, type RichProfile } from './organizationProfile';
import type { DetailPanel } from './useDetailPanel';

type ReminderAction = 'complete' | 'snooze' | 'ignore';

export interface OrganizationActivityProps {
  profile: RichProfile;
  panel: DetailPanel;
  /** What a follow-up reminder written from an interaction starts with. */
  preset: EditorPreset;
}

/**
 * The organization's recent interactions and pending reminders. Each list is shown only when the
 * profile carries it: a list it leaves out is not an empty one.
 */
export function OrganizationActivity({ profile, panel, preset }: OrganizationActivityProps): JSX.Element {
  const { refresh, showToast } = panel;

  const reminderAction = async (id: number, action: ReminderAction, dueAt: string): Promise<void> => {
    try {
      if (action === 'complete') {
        await callCommand('complete_reminder', '/api/reminders/complete', { method: 'POST' }, { id });
        refresh('已完成提醒');
      } else if (action === 'snooze') {
        const payload = { due_at: snoozeUntilTomorrow(new Date(), dueAt) };
        await callCommand('snooze_reminder', '/api/reminders/snooze', { method: 'POST' }, { id, payload });
        refresh('已延期到明天');
      } else {
        await callCommand('ignore_reminder', '/api/reminders/ignore', { method: 'POST' }, { id });
        refresh('已忽略提醒');
      }
    } catch {
      showToast('提醒操作失败。', 'error');
    }
  };

  return (
    <>
      {Array.isArray(profile.interactions) && (
        <DetailListSection title="最近联系" items={profile.interactions} emptyText="暂无组织相关联系。">
          {(item) => {
            const names = listOf(item.people).map((person) => person.name);
            return (
              <li key={item.id} className="rounded-xl border border-paper-200 px-3 py-2 text-sm">
                <p className="font-medium text-ink-900">
                  <RecordText text={item.title} />
                </p>
                <p className="text-xs text-ink-500">
                  <span>{shownDate(item.occurred_at, 'dateTime')}</span>
                  {item.interaction_type !== undefined && item.interaction_type !== null && <span> · {item.interaction_type}</span>}
                  <span> · </span>
                  <span>{names.length > 0 ? names.join(' / ') : '未关联人物'}</span>
                </p>
                <p className="mt-1 text-ink-700">{item.summary ?? '暂无摘要。'}</p>
                {item.next_action !== undefined && item.next_action !== null && (
                  <p className="text-xs text-ink-600">
                    <span>下次想做：</span>
                    <span>{item.next_action}</span>
                  </p>
                )}
                <div className="mt-1">
                  <RowButton onClick={() => panel.setReminder(preset)}>创建后续提醒</RowButton>
                </div>
              </li>
            );
          }}
        </DetailListSection>
      )}

      {Array.isArray(profile.reminders) && (
        <DetailListSection title="待提醒" items={profile.reminders} emptyText="暂无待处理提醒。">
          {(item) => (
            <DetailRow
              key={item.id}
              className="text-sm"
              actions={
                <>
                  <RowButton onClick={() => void reminderAction(item.id, 'complete', item.due_at ?? '')}>完成</RowButton>
                  <RowButton onClick={() => void reminderAction(item.id, 'snooze', item.due_at ?? '')}>延期</RowButton>
                  <RowButton onClick={() => void reminderAction(item.id, 'ignore', item.due_at ?? '')}>忽略</RowButton>
                </>
              }
            >
              <p className="font-medium text-ink-900">
                <RecordText text={item.title} />
              </p>
              <p className="text-xs text-ink-500">
                {[item.reminder_type, shownDate(item.due_at, 'dateTime'), item.status, item.person?.name ?? '未关联人物', item.project?.name]
                  .filter((part): part is string => typeof part === 'string' && part !== '')
                  .join(' · ')}
              </p>
              {item.notes !== undefined && item.notes !== null && <p className="text-xs text-ink-600">{item.notes}</p>}
            </DetailRow>
          )}
        </DetailListSection>
      )}
    </>
  );
}
