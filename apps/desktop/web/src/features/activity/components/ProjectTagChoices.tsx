import { RecordText } from '../../../shell/ui/RecordText';
import { TAG_CHIP_CLASS, tagChipStyle } from '../../../shell/ui/tagChip';
import type { TagView } from '../../../entities/records';
import { FieldLabel } from './FieldLabel';

export interface ProjectTagChoicesProps {
  tags: readonly TagView[];
  chosenIds: readonly number[];
  onChange: (tagIds: number[]) => void;
}

/** Every tag as a toggle, a chosen one in its own colour. */
export function ProjectTagChoices({ tags, chosenIds, onChange }: ProjectTagChoicesProps): JSX.Element {
  return (
    <div>
      <FieldLabel text="标签" />
      {tags.length === 0 ? (
        <p className="text-sm text-ink-500">暂无标签。</p>
      ) : (
        <div className="flex flex-wrap gap-1.5">
          {tags.map((tag) => {
            const chosen = chosenIds.includes(tag.id);
            return (
              <button
                key={tag.id}
                type="button"
                aria-pressed={chosen}
                className={`rounded-full border px-3 py-1 text-xs font-medium ${chosen ? TAG_CHIP_CLASS : 'border-paper-200 bg-white text-ink-700'}`}
                style={chosen ? tagChipStyle(tag.color) : undefined}
                onClick={() => onChange(chosen ? chosenIds.filter((id) => id !== tag.id) : [...chosenIds, tag.id])}
              >
                <RecordText text={tag.name} />
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}
