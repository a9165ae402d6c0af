import { RecordText } from '../../../shell/ui/RecordText';
import { projectStatusChipClass, projectStatusLabel, type ProjectView } from '../../../entities/records';
import { shownDate } from '../../../shell/i18n/dateText';

/** A project in the projects list: its name, kind, status, priority, due day and counts. */
export function ProjectCard({ project, onOpen }: { project: ProjectView; onOpen: () => void }): JSX.Element {
  return (
    <button
      type="button"
      className="app-panel flex flex-col gap-3 p-5 text-left transition-transform hover:-translate-y-0.5"
      onClick={onOpen}
      data-testid="project-card"
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0 space-y-2">
          <p className="truncate text-base font-semibold text-ink-950">
            <RecordText text={project.name} />
          </p>
          <div className="flex flex-wrap gap-1.5 text-xs">
            <span className="rounded-full border border-paper-200 bg-paper-100 px-2.5 py-0.5 text-ink-700">{project.category ?? '未分类'}</span>
            <span className={`rounded-full border px-2.5 py-0.5 font-medium ${projectStatusChipClass(project.status)}`}>{projectStatusLabel(project.status)}</span>
            <span className="rounded-full border border-paper-200 px-2.5 py-0.5 text-ink-700">
              <span>优先级 </span>
              <span>{project.priority}</span>
            </span>
          </div>
        </div>
        <div className="shrink-0 text-right">
          <p className="text-xs text-ink-500">预计</p>
          <p className="text-sm font-semibold text-ink-950">{shownDate(project.expected_close_at, 'monthDay')}</p>
        </div>
      </div>
      <p className="line-clamp-2 text-sm text-ink-600">{project.description ?? '暂无描述。'}</p>
      <p className="flex flex-wrap gap-3 text-xs text-ink-500">
        <span>
          <span>{project.people_count}</span>
          <span> 人</span>
        </span>
        <span>
          <span>{project.organization_count}</span>
          <span> 组织</span>
        </span>
        <span>
          <span>{shownDate(project.updated_at, 'monthDay')}</span>
          <span> 更新</span>
        </span>
      </p>
    </button>
  );
}
