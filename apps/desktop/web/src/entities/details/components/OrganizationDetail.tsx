import { useCallback, useEffect, useState } from 'react';
import { RecordText } from '../../../shell/ui/RecordText';
import { Building2, ExternalLink } from 'lucide-react';
import { callCommand } from '../../../shell/bridge';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import {
  updateOrganization,
  useOrganizationProfile,
  type OrganizationChanges,
  type OrganizationProfile,
  type PersonBrief,
  type ProjectBrief,
  formatDetailTime,
  snoozeUntilTomorrow,
  PersonAvatar,
} from '../../person';
import { openWebsite } from '../hooks/sharing';
import { useDetailLocale } from '../hooks/useDetailLocale';
import { Chip, DetailFrame, DetailSection, EmptyLine, ErrorBox, NumberTile, RowButton, projectStatusText } from './detailParts';
import { DetailRecordDialogs, useRecordDialogs, type EditorPreset } from './DetailRecordDialogs';
import { OrganizationEditor } from './OrganizationEditor';

export interface OrganizationDetailProps {
  organizationId: number | null;
  open: boolean;
  onClose: () => void;
  onRefreshGraph?: () => void;
  embedded?: boolean;
}

// The profile carries the organization, its people, its projects and two counts. The panel
// also has room for more (tags, interactions, reminders and richer rows); whatever of it a
// profile holds is shown, and what it lacks reads as empty.
interface RichPerson extends PersonBrief {
  title?: string | null;
  importance?: number | null;
  last_contact_at?: string | null;
  tags?: Array<{ id: number; name: string }> | null;
}
interface RichProject extends ProjectBrief {
  priority?: number | null;
  role?: string | null;
  expected_close_at?: string | null;
}
interface ProfileTag {
  id: number;
  name: string;
  color?: string | null;
  count?: number | null;
}
interface ProfileInteraction {
  id: number;
  title?: string | null;
  occurred_at?: string | null;
  interaction_type?: string | null;
  people?: Array<{ name: string }> | null;
  summary?: string | null;
  next_action?: string | null;
}
interface ProfileReminder {
  id: number;
  title?: string | null;
  reminder_type?: string | null;
  due_at?: string | null;
  status?: string | null;
  person?: { name: string } | null;
  project?: { name: string } | null;
  notes?: string | null;
}
interface RichProfile {
  people?: RichPerson[] | null;
  projects?: RichProject[] | null;
  tags?: ProfileTag[] | null;
  interactions?: ProfileInteraction[] | null;
  reminders?: ProfileReminder[] | null;
  stats?: { interaction_count?: number | null; pending_reminder_count?: number | null } | null;
}

function listOf<T>(value: T[] | null | undefined): T[] {
  return Array.isArray(value) ? value : [];
}

export function OrganizationDetail({ organizationId, open, onClose, onRefreshGraph, embedded = false }: OrganizationDetailProps): JSX.Element {
  const { toast, clearToast, showToast } = useToast();
  const locale = useDetailLocale();
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const read = useOrganizationProfile(organizationId, open);
  // The profile shown belongs to the organization asked for; another one's waits off screen.
  const profile: OrganizationProfile | null = read.data !== undefined && read.data.organization.id === organizationId ? read.data : null;
  const loading = read.isFetching;
  const error = read.isError ? '组织详情加载失败。' : null;
  const [editing, setEditing] = useState(false);
  const records = useRecordDialogs(showToast);
  const { closeAll } = records;
  const [interaction, setInteraction] = useState<EditorPreset | null>(null);
  const [reminder, setReminder] = useState<EditorPreset | null>(null);

  // Opening another organization starts without the dialogs of the previous one.
  useEffect(() => {
    closeAll();
  }, [organizationId, closeAll]);

  // Every open panel reads again by itself after a write; this only tells the host and says so.
  const refresh = useCallback(
    (message?: string) => {
      onRefreshGraph?.();
      if (message !== undefined) showToast(message);
    },
    [onRefreshGraph, showToast],
  );

  const organization = profile?.organization ?? null;
  const rich = (profile ?? {}) as RichProfile;
  const name = organization?.name ?? '';
  const description =
    organization === null ? (
      '组织关系工作台'
    ) : (
      <>
        {organization.type !== null ? <RecordText text={organization.type} /> : '类型未填写'}
        <span> · </span>
        {organization.region !== null ? <RecordText text={organization.region} /> : '地区未填写'}
      </>
    );

  const orgPreset = (personId?: number): EditorPreset => ({
    organizationId: organizationId ?? undefined,
    personId,
    titleHint: `联系：${name}`,
  });

  const reminderAction = async (id: number, action: 'complete' | 'snooze' | 'ignore', dueAt: string): Promise<void> => {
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

  const saveOrganization = async (payload: OrganizationChanges): Promise<void> => {
    if (organizationId === null) return;
    await updateOrganization(organizationId, payload);
    setEditing(false);
    refresh('组织已更新。');
  };

  const people = listOf(rich.people);
  const projects = listOf(rich.projects);
  const tags = listOf(rich.tags).slice(0, 5);
  const interactions = listOf(rich.interactions);
  const reminders = listOf(rich.reminders);

  return (
    <>
      <DetailFrame
        open={open}
        embedded={embedded}
        title={organization !== null ? <RecordText text={organization.name} /> : '组织详情'}
        description={description}
        onClose={onClose}
      >
        {loading && profile === null && <p className="text-sm text-ink-500">正在加载组织详情。</p>}
        {error !== null && (
          <div className="flex flex-wrap items-center gap-2">
            <ErrorBox text={error} />
            <RowButton onClick={() => void read.refetch()}>重试</RowButton>
          </div>
        )}
        {organization !== null && (
          <>
            <div className="flex flex-col gap-3 rounded-2xl border border-paper-200 bg-paper-50 p-4" data-testid="organization-header">
              <div className="flex items-start justify-between gap-3">
                <div className="flex min-w-0 items-center gap-2">
                  <Building2 size={18} className="shrink-0 text-ink-500" aria-hidden="true" />
                  <h3 className="truncate text-lg font-semibold text-ink-950">
                    <RecordText text={organization.name} />
                  </h3>
                </div>
                <button type="button" className="app-button-secondary shrink-0" onClick={() => setEditing(true)}>
                  编辑
                </button>
              </div>
              <div className="flex flex-wrap gap-1.5">
                <Chip>{organization.type !== null ? <RecordText text={organization.type} /> : '类型未填写'}</Chip>
                <Chip>{organization.industry !== null ? <RecordText text={organization.industry} /> : '行业未填写'}</Chip>
                <Chip>{organization.region !== null ? <RecordText text={organization.region} /> : '地区未填写'}</Chip>
                {tags.map((tag) => (
                  <Chip key={tag.id}>
                    <RecordText text={tag.name} />
                    {typeof tag.count === 'number' && <span className="ml-1 text-ink-400">{tag.count}</span>}
                  </Chip>
                ))}
              </div>
              <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
                <NumberTile label="人物" value={profile?.stats.people_count} />
                <NumberTile label="事项" value={profile?.stats.project_count} />
                {/* Shown only when the profile counts them: a made-up 0 would contradict the record. */}
                {typeof rich.stats?.interaction_count === 'number' && <NumberTile label="联系" value={rich.stats.interaction_count} />}
                {typeof rich.stats?.pending_reminder_count === 'number' && <NumberTile label="提醒" value={rich.stats.pending_reminder_count} />}
              </div>
              <dl className="grid gap-1 text-sm">
                <div className="flex gap-2">
                  <dt className="shrink-0 text-ink-500">地址</dt>
                  <dd className="min-w-0 break-words text-ink-800">{organization.address !== null ? <RecordText text={organization.address} /> : '未填写'}</dd>
                </div>
                <div className="flex gap-2">
                  <dt className="shrink-0 text-ink-500">网站</dt>
                  <dd className="min-w-0 break-all text-ink-800">
                    {organization.website === null ? (
                      '未填写'
                    ) : (
                      <button
                        type="button"
                        className="inline-flex items-center gap-1 text-left text-blue-700 underline-offset-2 hover:underline"
                        onClick={() => {
                          void openWebsite(organization.website ?? '').then((outcome) => {
                            if (outcome === 'copied') showToast('已复制到剪贴板。', 'info');
                          });
                        }}
                      >
                        <RecordText text={organization.website} />
                        <ExternalLink size={12} aria-hidden="true" />
                      </button>
                    )}
                  </dd>
                </div>
              </dl>
              <p className="whitespace-pre-wrap text-sm text-ink-700">{organization.notes !== null ? <RecordText text={organization.notes} /> : '暂无备注。'}</p>
            </div>

            <div className="flex flex-wrap gap-2">
              <button type="button" className="app-button-secondary" onClick={() => setEditing(true)}>
                编辑组织
              </button>
              <button type="button" className="app-button-secondary" onClick={() => setInteraction(orgPreset())}>
                记录联系
              </button>
              <button type="button" className="app-button-secondary" onClick={() => setReminder(orgPreset())}>
                添加提醒
              </button>
              <button
                type="button"
                className="app-button-secondary"
                onClick={() => organizationId !== null && navigateToGraphFocus(`organization-${organizationId}`, 1)}
              >
                图谱聚焦
              </button>
            </div>

            <DetailSection title="组织下人物">
              {people.length === 0 ? (
                <EmptyLine text="暂无组织下人物。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {people.map((member) => (
                    <li key={member.id} className="flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2">
                      <PersonAvatar name={member.name} avatar={member.avatar} size="sm" />
                      <div className="min-w-0 flex-1">
                        <p className="truncate text-sm font-medium text-ink-900">
                          <RecordText text={member.name} />
                        </p>
                        {(member.title !== undefined || member.importance !== undefined) && (
                          <p className="truncate text-xs text-ink-500">
                            <span>{typeof member.title === 'string' ? <RecordText text={member.title} /> : '职位未填写'}</span>
                            {typeof member.importance === 'number' && (
                              <>
                                <span> · 重要度 </span>
                                <span>{member.importance}</span>
                              </>
                            )}
                            {member.last_contact_at !== undefined && member.last_contact_at !== null && (
                              <>
                                <span> · 最近联系 </span>
                                <span>{formatDetailTime(member.last_contact_at, locale)}</span>
                              </>
                            )}
                          </p>
                        )}
                        {listOf(member.tags).length > 0 && (
                          <div className="mt-1 flex flex-wrap gap-1">
                            {listOf(member.tags)
                              .slice(0, 4)
                              .map((tag) => (
                                <Chip key={tag.id}>
                                  <RecordText text={tag.name} />
                                </Chip>
                              ))}
                          </div>
                        )}
                      </div>
                      <div className="flex flex-wrap gap-1.5">
                        <RowButton onClick={() => void records.openPerson(member.id)}>打开人物档案</RowButton>
                        <RowButton onClick={() => setInteraction(orgPreset(member.id))}>记录联系</RowButton>
                        <RowButton onClick={() => setReminder(orgPreset(member.id))}>添加提醒</RowButton>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </DetailSection>

            <DetailSection title="相关事项，高级">
              {projects.length === 0 ? (
                <EmptyLine text="暂无相关事项。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {projects.map((item) => (
                    <li key={item.id} className="flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2">
                      <div className="min-w-0 flex-1">
                        <p className="truncate text-sm font-medium text-ink-900">
                          <RecordText text={item.name} />
                        </p>
                        <p className="truncate text-xs text-ink-500">
                          <span>{projectStatusText(item.status)}</span>
                          {typeof item.priority === 'number' && (
                            <>
                              <span> · 优先级 </span>
                              <span>{item.priority}</span>
                            </>
                          )}
                          {typeof item.role === 'string' && item.role !== '' && (
                            <>
                              <span> · </span>
                              <RecordText text={item.role} />
                            </>
                          )}
                          {typeof item.expected_close_at === 'string' && (
                            <>
                              <span> · </span>
                              <span>预期完成 </span>
                              <span>{formatDetailTime(item.expected_close_at, locale)}</span>
                            </>
                          )}
                        </p>
                      </div>
                      <div className="flex flex-wrap gap-1.5">
                        <RowButton onClick={() => void records.openProject(item.id)}>打开事项详情</RowButton>
                        <RowButton onClick={() => navigateToGraphFocus(`project-${item.id}`, 1)}>查看事项图谱</RowButton>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </DetailSection>

            {Array.isArray(rich.interactions) && (
            <DetailSection title="最近联系">
              {interactions.length === 0 ? (
                <EmptyLine text="暂无组织相关联系。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {interactions.map((item) => {
                    const names = listOf(item.people).map((p) => p.name);
                    return (
                      <li key={item.id} className="rounded-xl border border-paper-200 px-3 py-2 text-sm">
                        <p className="font-medium text-ink-900">
                          <RecordText text={item.title} />
                        </p>
                        <p className="text-xs text-ink-500">
                          <span>{formatDetailTime(item.occurred_at, locale)}</span>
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
                          <RowButton onClick={() => setReminder(orgPreset())}>创建后续提醒</RowButton>
                        </div>
                      </li>
                    );
                  })}
                </ul>
              )}
            </DetailSection>

            )}

            {Array.isArray(rich.reminders) && (
            <DetailSection title="待提醒">
              {reminders.length === 0 ? (
                <EmptyLine text="暂无待处理提醒。" />
              ) : (
                <ul className="flex flex-col gap-2">
                  {reminders.map((item) => (
                    <li key={item.id} className="flex flex-wrap items-center gap-3 rounded-xl border border-paper-200 px-3 py-2 text-sm">
                      <div className="min-w-0 flex-1">
                        <p className="font-medium text-ink-900">
                          <RecordText text={item.title} />
                        </p>
                        <p className="text-xs text-ink-500">
                          {[item.reminder_type, formatDetailTime(item.due_at, locale), item.status, item.person?.name ?? '未关联人物', item.project?.name]
                            .filter((part): part is string => typeof part === 'string' && part !== '')
                            .join(' · ')}
                        </p>
                        {item.notes !== undefined && item.notes !== null && <p className="text-xs text-ink-600">{item.notes}</p>}
                      </div>
                      <div className="flex gap-1.5">
                        <RowButton onClick={() => void reminderAction(item.id, 'complete', item.due_at ?? '')}>完成</RowButton>
                        <RowButton onClick={() => void reminderAction(item.id, 'snooze', item.due_at ?? '')}>延期</RowButton>
                        <RowButton onClick={() => void reminderAction(item.id, 'ignore', item.due_at ?? '')}>忽略</RowButton>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </DetailSection>
            )}
          </>
        )}
      </DetailFrame>

      <OrganizationEditor
        open={editing}
        profile={profile}
        onClose={() => setEditing(false)}
        unavailable={error}
        onSave={saveOrganization}
      />
      <DetailRecordDialogs
        person={records.person}
        onClosePerson={() => records.setPerson(null)}
        onRefreshPerson={async () => refresh()}
        project={records.project}
        onCloseProject={() => records.setProject(null)}
        onRefreshProject={async () => refresh()}
        projectHandlers={{
          onEdit: () => showToast('相关事项编辑会在高级模式开放。', 'info'),
          onDelete: () => showToast('相关事项管理会在高级模式开放。', 'info'),
          onAddInteraction: () => setInteraction(orgPreset()),
          onAddReminder: () => setReminder(orgPreset()),
        }}
        interaction={interaction}
        onCloseInteraction={() => setInteraction(null)}
        reminder={reminder}
        onCloseReminder={() => setReminder(null)}
        onSaved={(message) => {
          setInteraction(null);
          setReminder(null);
          refresh(message);
        }}
        showToast={showToast}
      />
      <Toast toast={toast} onClose={clearToast} />
    </>
  );
}
