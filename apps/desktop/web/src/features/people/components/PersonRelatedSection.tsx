import { PersonPicker } from '../../../entities/person';
import type { PersonForm } from '../hooks/personForm';
import type { SetPersonField } from '../hooks/usePersonFormState';
import { RelationshipTypeField } from './RelationshipTypeField';
import { PersonFormSection } from './PersonFormSection';

export interface PersonRelatedSectionProps {
  form: PersonForm;
  set: SetPersonField;
  /** The person the form has written, who is not offered as related to themself. */
  writtenId: number | null;
  relationshipTypes: string[];
  recordedTypes: readonly string[];
}

const STRENGTHS = [1, 2, 3, 4, 5];

/** The people to relate the person to as it is saved, with the type, strength and note of those relationships. */
export function PersonRelatedSection({ form, set, writtenId, relationshipTypes, recordedTypes }: PersonRelatedSectionProps): JSX.Element {
  return (
    <PersonFormSection title="添加关联人">
      <PersonPicker
        label="关联人"
        multiple
        searchOnly
        selectedIds={form.related_person_ids}
        excludeIds={writtenId === null ? [] : [writtenId]}
        onChange={(ids) => set('related_person_ids', ids)}
      />
      <div className="grid gap-3 md:grid-cols-2">
        <RelationshipTypeField
          label="此人与关联人的关系类型"
          names={[...new Set([form.related_relation_type, ...relationshipTypes])]}
          recordedTypes={recordedTypes}
          value={form.related_relation_type}
          onChange={(value) => set('related_relation_type', value)}
        />
        <div className="flex flex-col gap-1.5">
          <span className="text-sm font-medium text-ink-700">关系强度</span>
          <div className="flex gap-1.5">
            {STRENGTHS.map((strength) => (
              <button
                key={strength}
                type="button"
                aria-pressed={form.related_strength === strength}
                className={`h-9 w-9 rounded-lg border text-sm ${
                  form.related_strength === strength ? 'border-moss-600 bg-moss-600 text-white' : 'border-paper-300 bg-white text-ink-700'
                }`}
                onClick={() => set('related_strength', strength)}
              >
                {strength}
              </button>
            ))}
          </div>
        </div>
      </div>
      <textarea
        className="app-input min-h-[64px]"
        placeholder="关系背景或介绍来源"
        value={form.related_notes}
        onChange={(event) => set('related_notes', event.target.value)}
      />
    </PersonFormSection>
  );
}
