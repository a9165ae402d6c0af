import type { TagView } from '../../../entities/person';
import { TAG_CHIP_CLASS, tagChipStyle } from '../../../shell/ui/tagChip';
import { RecordText } from '../../../shell/ui/RecordText';

export interface TagTogglesProps {
  tags: readonly TagView[];
  isChosen: (tag: TagView) => boolean;
  onToggle: (tag: TagView) => void;
}

/** Every tag as a chip that is pressed while chosen, tinted in its own colour. */
export function TagToggles({ tags, isChosen, onToggle }: TagTogglesProps): JSX.Element {
  return (
    <div className="flex flex-wrap gap-1.5">
      {tags.map((tag) => {
        const chosen = isChosen(tag);
        return (
          <button
            key={tag.id}
            type="button"
            aria-pressed={chosen}
            className={`rounded-full border px-2.5 py-1 text-xs font-medium ${chosen ? TAG_CHIP_CLASS : 'border-paper-200 text-ink-600'}`}
            style={chosen ? tagChipStyle(tag.color) : undefined}
            onClick={() => onToggle(tag)}
          >
            <RecordText text={tag.name} />
          </button>
        );
      })}
    </div>
  );
}
