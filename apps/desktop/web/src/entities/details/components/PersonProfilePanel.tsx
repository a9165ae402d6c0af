import type { ReactNode } from 'react';
import { type PersonProfile, PersonAvatar } from '../../person';
import { TAG_CHIP_CLASS, tagChipStyle } from '../../../shell/ui/tagChip';
import { shownDate } from '../../../shell/i18n/dateText';
import { ChevronDown } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { projectStatusText } from './detailParts';

export interface PersonProfilePanelProps {
  profile: PersonProfile;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
  onOpenRelationships?: () => void;
  onOpenInteractions?: () => void;
  onRefresh?: () => void | Promise<void>;
  /** The archives of this person, when the archives screen offers its panel. */
  archivesPanel?: ReactNode;
}

function Tile({ label, value }: { label: string; value: ReactNode }): JSX.Element {
  return (
    <div className="min-w-0 rounded-xl border border-paper-200 bg-white/70 px-3 py-2">
      <div className="text-xs text-ink-500">{label}</div>
      <div className="truncate text-sm font-medium text-ink-800">{value}</div>
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }): JSX.Element {
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-ink-700">{title}</h3>
      {children}
    </section>
  );
}

interface ListLine {
  key: number;
  /** The record's own name or title. */
  name: string;
  detail: ReactNode;
}

/**
 * A titled list of the person's records, one line each: its name, then what it is. `fit` keeps
 * the detail whole and cuts a long name short.
 */
function ListSection({ title, emptyText, lines, fit = false }: { title: string; emptyText: string; lines: readonly ListLine[]; fit?: boolean }): JSX.Element {
  return (
    <Section title={title}>
      {lines.length === 0 ? (
        <p className="text-sm text-ink-500">{emptyText}</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {lines.map((line) => (
            <li key={line.key} className="flex items-center justify-between gap-2 text-sm">
              <span className={fit ? 'truncate font-medium text-ink-800' : 'font-medium text-ink-800'}>
                <RecordText text={line.name} />
              </span>
              <span className={fit ? 'shrink-0 text-ink-500' : 'text-ink-500'}>{line.detail}</span>
            </li>
          ))}
        </ul>
      )}
    </Section>
  );
}

function present(value: string | null | undefined): value is string {
  return value !== null && value !== undefined && value.trim() !== '';
}

export function PersonProfilePanel({
  profile,
  onOpenOrganization,
  onOpenTag,
  onOpenRelationships,
  onOpenInteractions,
  archivesPanel,
}: PersonProfilePanelProps): JSX.Element {
  const { person, organization, tags, relationships, recent_interactions: interactions, pending_reminders: reminders, stats } = profile;
  // Each fact: its label, its text, and whether the text is the person's own (not a date).
  const facts: Array<[string, string, boolean]> = [];
  if (present(person.birthday)) facts.push(['生日', shownDate(person.birthday, 'date'), false]);
  if (present(person.anniversary)) facts.push(['纪念日', shownDate(person.anniversary, 'date'), false]);
  if (present(person.next_follow_up_at)) facts.push(['下次主动联系', shownDate(person.next_follow_up_at, 'dateTime'), false]);
  if (present(person.source)) facts.push(['信息来源', person.source, true]);
  if (present(person.preferences)) facts.push(['喜好', person.preferences, true]);
  if (present(person.cautions)) facts.push(['忌讳 / 注意事项', person.cautions, true]);
  const counters: Array<{ label: string; value: number; name?: string; onClick?: () => void }> = [
    { label: '关系', value: stats.relationship_count, name: `查看${person.name}的关系`, onClick: onOpenRelationships },
    { label: '联系', value: stats.interaction_count, name: `查看${person.name}的联系`, onClick: onOpenInteractions },
    { label: '提醒', value: stats.pending_reminder_count },
    { label: '档案', value: stats.archive_count },
  ];

  return (
    <div className="flex flex-col gap-5">
      <div className="flex items-start gap-4">
        <PersonAvatar name={person.name} avatar={person.avatar} size="lg" />
        <div className="min-w-0 flex-1">
          <div className="text-lg font-semibold text-ink-950">
            <RecordText text={person.name} />
          </div>
          <div className="mt-1 flex flex-wrap items-center gap-2 text-sm text-ink-500">
            <span>{person.relationship_type !== null ? <RecordText text={person.relationship_type} /> : '未分类关系'}</span>
            <span aria-hidden="true">·</span>
            {organization !== null ? (
              <button type="button" className="text-moss-700 hover:underline" onClick={() => onOpenOrganization?.(organization.id)}>
                <RecordText text={organization.name} />
              </button>
            ) : (
              <span>未关联组织</span>
            )}
          </div>
          {tags.length > 0 && (
            <div className="mt-2 flex flex-wrap gap-1.5">
              {tags.map((tag) => (
                <button
                  key={tag.id}
                  type="button"
                  className={`rounded-full px-2 py-0.5 text-xs font-medium ${TAG_CHIP_CLASS}`}
                  style={tagChipStyle(tag.color)}
                  onClick={() => onOpenTag?.(tag.id)}
                >
                  <RecordText text={tag.name} />
                </button>
              ))}
            </div>
          )}
        </div>
      </div>
      <div className="grid grid-cols-3 gap-2">
        <Tile label="电话" value={present(person.phone) ? <RecordText text={person.phone} /> : '未填写'} />
        <Tile label="邮箱" value={present(person.email) ? <RecordText text={person.email} /> : '未填写'} />
        <Tile label="城市" value={present(person.city) ? <RecordText text={person.city} /> : '未填写'} />
      </div>
      <div className="grid grid-cols-4 gap-2">
        {counters.map((counter) => {
          const body = (
            <>
              <div className="text-xl font-semibold tabular-nums text-ink-950">{counter.value}</div>
              <div className="text-xs text-ink-500">{counter.label}</div>
            </>
          );
          return counter.name !== undefined ? (
            <button
              key={counter.label}
              type="button"
              aria-label={counter.name}
              className="rounded-xl border border-paper-200 bg-white/70 px-3 py-2 text-left hover:border-moss-500"
              onClick={counter.onClick}
            >
              {body}
            </button>
          ) : (
            <div key={counter.label} className="rounded-xl border border-paper-200 bg-white/70 px-3 py-2">
              {body}
            </div>
          );
        })}
      </div>
      <ListSection
        title="你们的关系"
        emptyText="暂无关联人物。"
        lines={relationships.map((relationship) => ({
          key: relationship.id,
          name: relationship.other_person.name,
          detail: (
            <>
              <RecordText text={relationship.relation_type} />
              <span> · 强度 </span>
              <span>{relationship.strength}</span>
            </>
          ),
        }))}
      />
      {archivesPanel}
      <ListSection
        title="最近联系"
        emptyText="暂无联系记录。"
        fit
        lines={interactions.map((interaction) => ({
          key: interaction.id,
          name: interaction.title,
          detail: `${interaction.interaction_type} · ${shownDate(interaction.occurred_at, 'dateTime')}`,
        }))}
      />
      <ListSection
        title="提醒"
        emptyText="暂无待处理提醒。"
        fit
        lines={reminders.map((reminder) => ({ key: reminder.id, name: reminder.title, detail: shownDate(reminder.due_at, 'dateTime') }))}
      />
      <Section title="关系备注">
        <p className="whitespace-pre-wrap text-sm text-ink-700">{present(person.notes) ? <RecordText text={person.notes} /> : '暂无备注。'}</p>
      </Section>
      <details className="group rounded-xl border border-paper-200 bg-white/50 px-3 py-2">
        <summary className="flex cursor-pointer list-none items-center justify-between text-sm font-semibold text-ink-700">
          更多信息
          <ChevronDown size={14} className="transition-transform group-open:rotate-180" aria-hidden="true" />
        </summary>
        <div className="mt-3 flex flex-col gap-3">
          <div className="grid grid-cols-3 gap-2">
            <Tile label="重要度" value={person.importance} />
            <Tile label="亲密度" value={person.closeness} />
            <Tile label="信任度" value={person.trust_level} />
          </div>
          {facts.length > 0 && (
            <dl className="grid grid-cols-2 gap-2">
              {facts.map(([label, value, record]) => (
                <div key={label} className="min-w-0">
                  <dt className="text-xs text-ink-500">{label}</dt>
                  <dd className="whitespace-pre-wrap text-sm text-ink-800">{record ? <RecordText text={value} /> : value}</dd>
                </div>
              ))}
            </dl>
          )}
          {profile.related_projects.length > 0 && (
            <Section title="相关事项">
              <ul className="flex flex-col gap-1">
                {profile.related_projects.map((project) => (
                  <li key={project.id} className="flex items-center justify-between gap-2 text-sm">
                    <span className="font-medium text-ink-800">
                      <RecordText text={project.name} />
                    </span>
                    <span className="text-ink-500">
                      {present(project.status) && projectStatusText(project.status)}
                      {present(project.status) && present(project.role) && ' · '}
                      {present(project.role) && <RecordText text={project.role} />}
                    </span>
                  </li>
                ))}
              </ul>
            </Section>
          )}
          {facts.length === 0 && profile.related_projects.length === 0 && <p className="text-sm text-ink-500">暂无补充资料。</p>}
        </div>
      </details>
    </div>
  );
}
