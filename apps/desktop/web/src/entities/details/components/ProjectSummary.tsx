import type { ReactNode } from 'react';
import { Pencil } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { TAG_CHIP_CLASS, tagChipStyle } from '../../../shell/ui/tagChip';
import { type ProjectProfile, projectStatusChipClass, projectStatusLabel } from '../../records';
import { shownDate } from '../../../shell/i18n/dateText';

function Tile({ label, value }: { label: string; value: ReactNode }): JSX.Element {
  return (
    <div className="rounded-2xl border border-paper-200 bg-white/80 px-3 py-2">
      <p className="text-xs text-ink-500">{label}</p>
      <p className="mt-0.5 truncate text-sm font-semibold text-ink-950">{value}</p>
    </div>
  );
}

export interface ProjectSummaryProps {
  profile: ProjectProfile;
  onEdit: () => void;
  onOpenTag?: (id: number) => void;
}

/** What the project is: its kind, status, tags, priority, texts, dates and counts. */
export function ProjectSummary({ profile, onEdit, onOpenTag }: ProjectSummaryProps): JSX.Element {
  const { project } = profile;
  return (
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
                className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${TAG_CHIP_CLASS}`}
                style={tagChipStyle(tag.color)}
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
        <Tile label="开始时间" value={shownDate(project.start_at, 'dateTime')} />
        <Tile label="预期完成" value={shownDate(project.expected_close_at, 'dateTime')} />
        <Tile label="最近更新" value={shownDate(project.updated_at, 'dateTime')} />
      </div>
      <div className="grid grid-cols-4 gap-2">
        <Tile label="人物" value={profile.stats.people_count} />
        <Tile label="组织" value={profile.stats.organization_count} />
        <Tile label="沟通" value={profile.stats.interaction_count} />
        <Tile label="提醒" value={profile.stats.pending_reminder_count} />
      </div>
    </div>
  );
}
