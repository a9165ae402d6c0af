import type { TagView } from '../../../entities/person';
import { createTag } from '../api/referenceApi';
import { PersonFormSection } from './PersonFormSection';
import { QuickCreate } from './QuickCreate';
import { TagToggles } from './TagToggles';

export interface PersonTagsSectionProps {
  tags: TagView[];
  chosenIds: readonly string[];
  onToggle: (id: string) => void;
  /** A tag made here: the page lists it, and the form chooses it. */
  onTagCreated: (tag: TagView) => void;
  onError: (message: string) => void;
}

export function PersonTagsSection({ tags, chosenIds, onToggle, onTagCreated, onError }: PersonTagsSectionProps): JSX.Element {
  return (
    <PersonFormSection title="标签">
      <TagToggles tags={tags} isChosen={(tag) => chosenIds.includes(String(tag.id))} onToggle={(tag) => onToggle(String(tag.id))} />
      <QuickCreate
        placeholder="快速创建标签"
        buttonLabel="创建并选择标签"
        emptyMessage="标签名称不能为空。"
        onError={onError}
        create={async (name) => onTagCreated(await createTag(name))}
      />
    </PersonFormSection>
  );
}
