import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { Bell, Building2, CheckCircle2, Clock3, GitBranch, MessageSquarePlus, Pencil, Trash2, Users } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { toIsoTimestamp } from '../../../shell/ui/dateTime';
import {
  usePeopleById,
  usePersonProfile,
  useProjectGraph,
  completeReminder,
  ignoreReminder,
  snoozeReminder,
  type PersonView,
  type ProjectProfile,
  type ProjectReminderItem,
  formatDateTime,
  groupByRole,
  projectStatusChipClass,
  projectStatusLabel,
} from '../../records';
import { PersonAvatar } from '../../person';
import { SideDrawer } from '../../../shell/ui/SideDrawer';
import { PersonDetailDialog } from './PersonDetailDialog';
import { ProjectMiniGraph } from './ProjectMiniGraph';

export type FeedbackTone = 'success' | 'error' | 'warning' | 'info';

export interface ProjectDrawerProps {
  profile: ProjectProfile | null;
  open: boolean;
  onClose: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onAddInteraction: () => void;
  onAddReminder: () => void;
  onOpenGraph: () => void;
  /** Reloads the profile the drawer shows. */
  onRefresh: () => Promise<void> | void;
  onFeedback: (message: string, tone?: FeedbackTone) => void;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
}

const TIMELINE_PREVIEW = 5;
const NO_IDS: number[] = [];

type ReminderAction = 'complete' | 'snooze' | 'ignore';

function runReminderAction(id: number, action: ReminderAction): Promise<unknown> {
  if (action === 'complete') return completeReminder(id);
  if (action === 'ignore') return ignoreReminder(id);
  return snoozeReminder(id, tomorrowAtNine());
}

const REMINDER_ACTIONS: ReadonlyArray<readonly [ReminderAction, string, string]> = [
  ['complete', '完成', '已完成提醒'],
  ['snooze', '延期', '已延期到明天'],
  ['ignore', '忽略', '已忽略提醒'],
];

/** Tomorrow at nine, local time, written with the computer's own offset as every entered time is. */
export function tomorrowAtNine(now: Date = new Date()): string {
  return toIsoTimestamp(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 9, 0, 0, 0));
}

function Section({ title, icon, children }: { title: string; icon: ReactNode; children: ReactNode }): JSX.Element {
  return (
    <section className="space-y-3">
      <h3 className="flex items-center gap-2 text-sm font-semibold text-ink-950">
        {icon}
        {title}
      </h3>
      {children}
    </section>
  );
}

function Empty({ text }: { text: string }): JSX.Element {
  return <p className="rounded-2xl border border-dashed border-paper-300 px-4 py-4 text-center text-sm text-ink-500">{text}</p>;
}

function Tile({ label, value }: { label: string; value: ReactNode }): JSX.Element {
  return (
    <div className="rounded-2xl border border-paper-200 bg-white/80 px-3 py-2">
      <p className="text-xs text-ink-500">{label}</p>
      <p className="mt-0.5 truncate text-sm font-semibold text-ink-950">{value}</p>
    </div>
  );
}

/**
 * A member's title and organization, then influence and last contact, as the member's own
 * record gives them: a line with nothing known is left out rather than filled with
 * placeholders that would contradict the record.
 */
function MemberFacts({ person, influence }: { person: PersonView | undefined; influence: number }): JSX.Element {
  const title = person?.title ?? null;
  const organization = person?.organization?.name ?? null;
  const known = [title, organization].filter((part): part is string => part !== null && part.trim() !== '');
  const lastContact = person?.last_contact_at ?? null;
  return (
    <>
      {known.length > 0 && (
        <p className="truncate text-xs text-ink-500" data-testid="member-role-line">
          {known.map((part, index) => (
            <span key={index}>
              {index > 0 && ' · '}
              <RecordText text={part} />
            </span>
          ))}
        </p>
      )}
      <p className="truncate text-xs text-ink-500">
        <span>影响力 </span>
        <span>{influence}</span>
        {lastContact !== null && lastContact !== '' && (
          <>
            <span> · </span>
            <span>最近联系 </span>
            <span>{formatDateTime(lastContact)}</span>
          </>
        )}
      </p>
    </>
  );
}

function joinedNames(names: readonly string[], fallback: string): string {
  return names.length > 0 ? names.join(' / ') : fallback;
}

export function ProjectDrawer({
  profile,
  open,
  onClose,
  onEdit,
  onDelete,
  onAddInteraction,
  onAddReminder,
  onOpenGraph,
  onRefresh,
  onFeedback,
  onOpenOrganization,
  onOpenTag,
}: ProjectDrawerProps): JSX.Element {
  const project = profile?.project ?? null;
  const projectId = project?.id ?? null;
  const graph = useProjectGraph(projectId, open).data ?? null;
  const [showAllTimeline, setShowAllTimeline] = useState(false);
  const [personId, setPersonId] = useState<number | null>(null);
  const [personOpen, setPersonOpen] = useState(false);
  const [busyReminder, setBusyReminder] = useState<number | null>(null);
  const personRead = usePersonProfile(personId);
  const personProfile = personRead.data !== undefined && personRead.data.person.id === personId ? personRead.data : null;
  // The member lines show what each member's own record says; a profile names members only.
  const memberIds = useMemo(() => [...new Set((profile?.people ?? []).map((member) => member.person.id))], [profile]);
  const memberRecords = usePeopleById(open ? memberIds : NO_IDS);

  useEffect(() => {
    setShowAllTimeline(false);
  }, [projectId]);

  useEffect(() => {
    if (personId === null) return;
    if (personProfile !== null && !personOpen) setPersonOpen(true);
    if (personRead.isError && personProfile === null) {
      onFeedback('人物档案加载失败。', 'error');
      setPersonId(null);
    }
  }, [personId, personProfile, personOpen, personRead.isError, onFeedback]);

  const openPerson = (id: number): void => setPersonId(id);

  const act = async (reminder: ProjectReminderItem, action: ReminderAction, message: string): Promise<void> => {
    setBusyReminder(reminder.id);
    try {
      await runReminderAction(reminder.id, action);
      await onRefresh();
      onFeedback(message);
    } catch {
      onFeedback('提醒操作失败。', 'error');
    } finally {
      setBusyReminder(null);
    }
  };

  const title = project?.name ?? '项目详情';
  const description = project === null ? '项目关系工作台' : `${project.category ?? '未分类'} · ${projectStatusLabel(project.status)}`;
  const interactions = profile?.recent_interactions ?? [];
  const shownInteractions = showAllTimeline ? interactions : interactions.slice(0, TIMELINE_PREVIEW);

  return (
    <SideDrawer open={open} title={title} description={description} onClose={onClose} widthClassName="max-w-[760px]">
      {profile !== null && project !== null && (
        <div className="space-y-6" data-testid="project-drawer">
          <div className="app-panel space-y-4 p-5">
            <div className="flex items-start justify-between gap-3">
              <div className="min-w-0 space-y-2">
                <h3 className="text-xl font-semibold text-ink-950"><RecordText text={project.name} /></h3>
                <div className="flex flex-wrap gap-1.5">
                  <span className="rounded-full border border-paper-200 bg-paper-100 px-2.5 py-0.5 text-xs text-ink-700">{project.category ?? '未分类'}</span>
                  <span className={`rounded-full border px-2.5 py-0.5 text-xs font-medium ${projectStatusChipClass(project.status)}`}>
                    {projectStatusLabel(project.status)}
                  </span>
                  {profile.tags.map((tag, index) => (
                    <button
                      key={`${tag.id}-${index}`}
                      type="button"
                      className="rounded-full px-2.5 py-0.5 text-xs font-medium"
                      style={{ color: tag.color || undefined, backgroundColor: tag.color ? `${tag.color}1a` : undefined }}
                      onClick={() => onOpenTag?.(tag.id)}
                    >
                      <RecordText text={tag.name} />
                    </button>
                  ))}
                </div>
              </div>
              <button type="button" className="app-button-secondary shrink-0" onClick={onEdit}>
                <Pencil size={14} aria-hidden="true" />
                编辑
              </button>
            </div>
            <div className="flex items-center gap-2 text-xs text-ink-500">
              <span>优先级</span>
              <span className="flex gap-1" role="img" aria-label={`${project.priority} / 5`}>
                {[1, 2, 3, 4, 5].map((level) => (
                  <span key={level} className={`h-2 w-5 rounded-full ${level <= project.priority ? 'bg-ink-950' : 'bg-paper-200'}`} />
                ))}
              </span>
            </div>
            <p className="whitespace-pre-wrap text-sm text-ink-700">{project.description ?? '暂无项目描述。'}</p>
            <p className="whitespace-pre-wrap text-sm text-ink-500">{project.notes ?? '暂无备注。'}</p>
            <div className="grid grid-cols-3 gap-2">
              <Tile label="开始时间" value={formatDateTime(project.start_at)} />
              <Tile label="预期完成" value={formatDateTime(project.expected_close_at)} />
              <Tile label="最近更新" value={formatDateTime(project.updated_at)} />
            </div>
            <div className="grid grid-cols-4 gap-2">
              <Tile label="人物" value={profile.stats.people_count} />
              <Tile label="组织" value={profile.stats.organization_count} />
              <Tile label="沟通" value={profile.stats.interaction_count} />
              <Tile label="提醒" value={profile.stats.pending_reminder_count} />
            </div>
          </div>

          <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
            <button type="button" className="app-button-secondary" onClick={onEdit}>
              <Pencil size={14} aria-hidden="true" />
              编辑事项
            </button>
            <button type="button" className="app-button-secondary" onClick={onAddInteraction}>
              <MessageSquarePlus size={14} aria-hidden="true" />
              新增联系
            </button>
            <button type="button" className="app-button-secondary" onClick={onAddReminder}>
              <Bell size={14} aria-hidden="true" />
              新增提醒
            </button>
            <button type="button" className="app-button-secondary" onClick={onOpenGraph}>
              <GitBranch size={14} aria-hidden="true" />
              在关系图谱中查看
            </button>
          </div>

          <Section title="相关人物" icon={<Users size={15} aria-hidden="true" />}>
            {profile.people.length === 0 ? (
              <Empty text="暂无关联人物。" />
            ) : (
              groupByRole(profile.people).map(([group, members]) => (
                <div key={group} className="space-y-2">
                  <p className="text-xs font-medium text-ink-500">{group}</p>
                  {members.map((member, index) => (
                    <div key={`${member.person.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3">
                      <div className="flex items-center gap-3">
                        <PersonAvatar name={member.person.name} avatar={member.person.avatar} size="sm" />
                        <div className="min-w-0">
                          <p className="truncate text-sm font-semibold text-ink-950">
                            <RecordText text={member.person.name} />
                          </p>
                          <MemberFacts person={memberRecords.get(member.person.id)} influence={member.influence_level} />
                        </div>
                      </div>
                      <div className="mt-2 flex flex-wrap gap-2">
                        <button type="button" className="app-button-ghost text-xs" onClick={() => void openPerson(member.person.id)}>
                          打开人物档案
                        </button>
                        <button type="button" className="app-button-ghost text-xs" onClick={onAddInteraction}>
                          记录联系
                        </button>
                        <button type="button" className="app-button-ghost text-xs" onClick={onAddReminder}>
                          添加提醒
                        </button>
                      </div>
                    </div>
                  ))}
                </div>
              ))
            )}
          </Section>

          <Section title="关联组织" icon={<Building2 size={15} aria-hidden="true" />}>
            {profile.organizations.length === 0 ? (
              <Empty text="暂无关联组织。" />
            ) : (
              profile.organizations.map((member, index) => (
                <div key={`${member.organization.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3">
                  <p className="text-sm font-semibold text-ink-950"><RecordText text={member.organization.name} /></p>
                  <p className="text-xs text-ink-500">
                    <span>{member.organization.type ?? '类型未填写'}</span>
                    <span> · </span>
                    <span>{member.organization.industry ?? '行业未填写'}</span>
                    <span> · </span>
                    <span>{member.organization.region ?? '地区未填写'}</span>
                  </p>
                  <p className="text-xs text-ink-700">
                    <span>项目角色：</span>
                    <span>{member.role}</span>
                    {member.notes !== null && member.notes !== '' && (
                      <>
                        <span> · </span>
                        <span>{member.notes}</span>
                      </>
                    )}
                  </p>
                  <div className="mt-2 flex flex-wrap gap-2">
                    <button type="button" className="app-button-ghost text-xs" onClick={() => onOpenOrganization?.(member.organization.id)}>
                      查看组织信息
                    </button>
                    <button type="button" className="app-button-ghost text-xs" onClick={() => onOpenOrganization?.(member.organization.id)}>
                      查看组织下关联人物
                    </button>
                  </div>
                </div>
              ))
            )}
          </Section>

          <Section title="沟通时间线" icon={<Clock3 size={15} aria-hidden="true" />}>
            {interactions.length === 0 ? (
              <Empty text="暂无联系记录。" />
            ) : (
              <>
                <ol className="space-y-2">
                  {shownInteractions.map((item, index) => (
                    <li key={`${item.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3" data-testid="project-timeline-entry">
                      <div className="flex items-baseline justify-between gap-3">
                        <p className="truncate text-sm font-semibold text-ink-950"><RecordText text={item.title} /></p>
                        <span className="shrink-0 text-xs text-ink-500">{formatDateTime(item.occurred_at)}</span>
                      </div>
                      <p className="text-xs text-ink-500">
                        <span>{item.interaction_type}</span>
                        <span> · </span>
                        <span>{joinedNames(item.persons.map((person) => person.name), '未关联人物')}</span>
                        <span> · </span>
                        <span>未关联组织</span>
                      </p>
                      <p className="mt-1 text-sm text-ink-700">{item.summary ?? '暂无摘要。'}</p>
                      {item.next_action !== null && (
                        <p className="text-xs text-ink-600">
                          <span>下一步：</span>
                          <span>{item.next_action}</span>
                        </p>
                      )}
                      {item.next_follow_up_at !== null && (
                        <p className="text-xs text-ink-600">
                          <span>下次提醒：</span>
                          <span>{formatDateTime(item.next_follow_up_at)}</span>
                        </p>
                      )}
                    </li>
                  ))}
                </ol>
                {interactions.length > TIMELINE_PREVIEW && (
                  <button type="button" className="app-button-ghost text-xs" onClick={() => setShowAllTimeline((all) => !all)}>
                    {showAllTimeline ? '收起' : '查看全部'}
                  </button>
                )}
              </>
            )}
          </Section>

          <Section title="待处理提醒" icon={<CheckCircle2 size={15} aria-hidden="true" />}>
            {profile.pending_reminders.length === 0 ? (
              <Empty text="暂无待处理提醒。" />
            ) : (
              profile.pending_reminders.map((reminder, index) => (
                <div key={`${reminder.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3" data-testid="project-reminder">
                  <p className="text-sm font-semibold text-ink-950"><RecordText text={reminder.title} /></p>
                  <p className="text-xs text-ink-500">
                    <span>{reminder.reminder_type}</span>
                    <span> · </span>
                    <span>{formatDateTime(reminder.due_at)}</span>
                    <span> · </span>
                    <span>{reminder.status}</span>
                  </p>
                  <p className="text-xs text-ink-500">未关联人物</p>
                  {reminder.notes !== null && <p className="mt-1 text-sm text-ink-700">{reminder.notes}</p>}
                  <div className="mt-2 flex flex-wrap gap-2">
                    {REMINDER_ACTIONS.map(([action, label, message]) => (
                      <button
                        key={action}
                        type="button"
                        className="app-button-ghost text-xs"
                        disabled={busyReminder === reminder.id}
                        onClick={() => void act(reminder, action, message)}
                      >
                        {label}
                      </button>
                    ))}
                  </div>
                </div>
              ))
            )}
          </Section>

          <Section title="项目局部图谱" icon={<GitBranch size={15} aria-hidden="true" />}>
            <ProjectMiniGraph graph={graph} />
            <button type="button" className="app-button-secondary" onClick={onOpenGraph}>
              在关系图谱中查看
            </button>
          </Section>

          <button type="button" className="app-button-secondary w-full !border-rose-300 !text-rose-700" onClick={onDelete}>
            <Trash2 size={14} aria-hidden="true" />
            删除项目
          </button>
        </div>
      )}
      <PersonDetailDialog
        profile={personProfile}
        open={personOpen}
        onClose={() => {
          setPersonOpen(false);
          setPersonId(null);
        }}
        onEdit={() => onFeedback('请到人物页编辑完整人物档案。', 'info')}
        onRefresh={() => void personRead.refetch()}
      />
    </SideDrawer>
  );
}

