import { useEffect, useState } from 'react';
import { Clock3 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import type { ProjectProfile } from '../../records';
import { shownDate } from '../../../shell/i18n/dateText';
import { ProjectSection, ProjectSectionEmpty } from './ProjectSection';

const TIMELINE_PREVIEW = 5;

function joinedNames(names: readonly string[], fallback: string): string {
  return names.length > 0 ? names.join(' / ') : fallback;
}

/** The project's recent interactions, the first five until the person asks for all. */
export function ProjectTimeline({ profile }: { profile: ProjectProfile }): JSX.Element {
  const [showAll, setShowAll] = useState(false);
  const projectId = profile.project.id;
  useEffect(() => {
    setShowAll(false);
  }, [projectId]);
  const interactions = profile.recent_interactions;
  const shown = showAll ? interactions : interactions.slice(0, TIMELINE_PREVIEW);
  return (
    <ProjectSection title="沟通时间线" icon={<Clock3 size={15} aria-hidden="true" />}>
      {interactions.length === 0 ? (
        <ProjectSectionEmpty text="暂无联系记录。" />
      ) : (
        <>
          <ol className="space-y-2">
            {shown.map((item, index) => (
              <li key={`${item.id}-${index}`} className="rounded-2xl border border-paper-200 bg-white/80 p-3" data-testid="project-timeline-entry">
                <div className="flex items-baseline justify-between gap-3">
                  <p className="truncate text-sm font-semibold text-ink-950"><RecordText text={item.title} /></p>
                  <span className="shrink-0 text-xs text-ink-500">{shownDate(item.occurred_at, 'dateTime')}</span>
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
                    <span>{shownDate(item.next_follow_up_at, 'dateTime')}</span>
                  </p>
                )}
              </li>
            ))}
          </ol>
          {interactions.length > TIMELINE_PREVIEW && (
            <button type="button" className="app-button-ghost text-xs" onClick={() => setShowAll((all) => !all)}>
              {showAll ? '收起' : '查看全部'}
            </button>
          )}
        </>
      )}
    </ProjectSection>
  );
}
