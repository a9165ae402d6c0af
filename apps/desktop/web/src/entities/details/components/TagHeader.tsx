import { RecordText } from '../../../shell/ui/RecordText';
import type { TagProfile } from '../../person';
import { NumberTile } from './detailParts';

export interface TagHeaderProps {
  profile: TagProfile;
  deleting: boolean;
  onEdit: () => void;
  onDelete: () => void;
}

/** What the tag is: its colour, name and description, and how much it marks. */
export function TagHeader({ profile, deleting, onEdit, onDelete }: TagHeaderProps): JSX.Element {
  const { tag, stats } = profile;
  return (
    <div className="flex flex-col gap-3 rounded-2xl border border-paper-200 bg-paper-50 p-4" data-testid="tag-header">
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="flex items-center gap-2">
            <span className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: tag.color }} aria-hidden="true" />
            <h3 className="truncate text-lg font-semibold text-ink-950">
              <RecordText text={tag.name} />
            </h3>
          </div>
          <p className="mt-1 text-sm text-ink-600">{tag.description !== null ? <RecordText text={tag.description} /> : '暂无标签描述。'}</p>
        </div>
        <div className="flex shrink-0 gap-2">
          <button type="button" className="app-button-secondary" onClick={onEdit}>
            编辑
          </button>
          <button type="button" className="app-button-secondary" disabled={deleting} onClick={onDelete}>
            删除
          </button>
        </div>
      </div>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
        <NumberTile label="人物" value={stats.people_count} />
        <NumberTile label="项目" value={stats.project_count} />
        <NumberTile label="组织" value={stats.organization_count} />
        <NumberTile label="关系" value={stats.relationship_count} />
      </div>
    </div>
  );
}
