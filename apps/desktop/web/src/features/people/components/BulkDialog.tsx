import { useState } from 'react';
import {
  batchUpdatePersons,
  type OrganizationBrief,
  type PersonBatchResult,
  type TagView,
  PersonPicker,
} from '../../../entities/person';
import { Choice, RecordChoice } from '../../../shell/ui/Choice';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { TextField } from '../../../shell/ui/TextField';
import { errorText } from '../../../shell/ui/errorText';
import { createRelationship } from '../api/referenceApi';
import { ChoiceField } from './ChoiceField';
import { LabeledField } from './LabeledField';
import { RelationshipTypeField } from './RelationshipTypeField';
import { TagToggles } from './TagToggles';
import {
  batchHasChanges,
  bulkPayload,
  bulkRelationships,
  bulkResultText,
  emptyBulkForm,
  toggleBulkTag,
  unreadableNames,
  type BulkForm,
  type StarChoice,
} from '../hooks/bulkForm';

export interface BulkDialogProps {
  open: boolean;
  personIds: number[];
  /** The chosen persons' names as the list shows them, to say which ones the batch skipped. */
  personNames: ReadonlyMap<number, string>;
  organizations: OrganizationBrief[];
  tags: TagView[];
  relationshipTypes: string[];
  /** The names of the types the person recorded; the others offered are the page's own. */
  recordedTypes?: readonly string[];
  onClose: () => void;
  /**
   * After the writes: the success text, the failed relationship writes, if any, and the
   * persons skipped because their files cannot be read.
   */
  onDone: (message: string, failures: string[], unreadable: string[]) => void;
}

const LEVEL_CHOICES = ['5', '4', '3', '2', '1'];
const STRENGTH_CHOICES = ['1', '2', '3', '4', '5'];

export function BulkDialog({ open, personIds, personNames, organizations, tags, relationshipTypes, recordedTypes = [], onClose, onDone }: BulkDialogProps): JSX.Element {
  const [form, setForm] = useState<BulkForm>(emptyBulkForm);
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const set = <K extends keyof BulkForm>(key: K, value: BulkForm[K]): void => setForm((current) => ({ ...current, [key]: value }));
  const count = personIds.length;

  const apply = async (): Promise<void> => {
    const payload = bulkPayload(form, personIds);
    const relationships = bulkRelationships(form, personIds);
    if (!batchHasChanges(payload) && relationships.length === 0) {
      setError('请选择要执行的批量操作。');
      return;
    }
    if (form.deleteMode && !window.confirm(`确认删除选中的 ${count} 位人物？此操作无法撤销。`)) return;
    setRunning(true);
    setError(null);
    let batch: PersonBatchResult | null = null;
    try {
      if (batchHasChanges(payload)) batch = await batchUpdatePersons(payload);
    } catch (failure: unknown) {
      setError(errorText(failure));
      setRunning(false);
      return;
    }
    let created = 0;
    const failures: string[] = [];
    for (const request of relationships) {
      try {
        await createRelationship(request);
        created += 1;
      } catch (failure: unknown) {
        failures.push(errorText(failure));
      }
    }
    setRunning(false);
    const message = bulkResultText(form.deleteMode, { batch, relationshipsCreated: created, relationshipsFailed: failures.length });
    setForm(emptyBulkForm());
    onDone(message, failures, unreadableNames(batch, personNames));
  };

  const close = (): void => {
    setError(null);
    onClose();
  };

  const tagToggles = (list: 'add_tag_ids' | 'remove_tag_ids'): JSX.Element => (
    <TagToggles tags={tags} isChosen={(tag) => form[list].includes(tag.id)} onToggle={(tag) => setForm((current) => toggleBulkTag(current, list, tag.id))} />
  );

  return (
    <FormDialog
      open={open}
      title="批量操作人物"
      description={`已选择 ${count} 位人物`}
      onClose={close}
      onSubmit={() => void apply()}
      submitLabel={form.deleteMode ? '确认删除' : '应用修改'}
      busy={running}
      lockWhileBusy
      tone={form.deleteMode ? 'danger' : 'primary'}
      size="compact"
      error={error}
      maxWidthClassName="max-w-3xl"
    >
      <label className="inline-flex items-center gap-2 text-sm font-medium text-rose-700">
        <input type="checkbox" checked={form.deleteMode} onChange={(event) => set('deleteMode', event.target.checked)} />
        批量删除选中人物
      </label>
      {!form.deleteMode && (
        <>
          <div className="grid gap-3 md:grid-cols-2">
            <RelationshipTypeField
              label="统一关系分类"
              blank="不修改"
              names={relationshipTypes}
              recordedTypes={recordedTypes}
              value={form.relationship_type}
              onChange={(value) => set('relationship_type', value)}
            />
            <LabeledField label="统一组织">
              <select className="app-input" value={form.organization_id} onChange={(event) => set('organization_id', event.target.value)}>
                <Choice value="">不修改</Choice>
                {organizations.map((organization) => (
                  <RecordChoice key={organization.id} value={String(organization.id)} text={organization.name} />
                ))}
              </select>
            </LabeledField>
            <TextField label="城市" placeholder="不修改" value={form.city} onChange={(value) => set('city', value)} />
            <TextField label="职位 / 身份" placeholder="不修改" value={form.title} onChange={(value) => set('title', value)} />
            <TextField label="来源" placeholder="不修改" value={form.source} onChange={(value) => set('source', value)} />
            <LabeledField label="标星">
              <select className="app-input" value={form.starred} onChange={(event) => set('starred', event.target.value as StarChoice)}>
                <Choice value="">不修改</Choice>
                <Choice value="star">设为标星</Choice>
                <Choice value="unstar">取消标星</Choice>
              </select>
            </LabeledField>
          </div>
          <div className="grid grid-cols-3 gap-3">
            {(
              [
                ['importance', '重要度'],
                ['closeness', '亲密度'],
                ['trust_level', '信任度'],
              ] as const
            ).map(([key, label]) => (
              <ChoiceField key={key} label={label} blank="不修改" choices={LEVEL_CHOICES} value={form[key]} onChange={(value) => set(key, value)} />
            ))}
          </div>
          <div className="flex flex-col gap-1.5">
            <span className="text-sm font-medium text-ink-700">追加标签</span>
            {tagToggles('add_tag_ids')}
          </div>
          <div className="flex flex-col gap-1.5">
            <span className="text-sm font-medium text-ink-700">移除标签</span>
            {tagToggles('remove_tag_ids')}
          </div>
          <PersonPicker
            label="批量关联人物"
            multiple
            searchOnly
            excludeIds={personIds}
            selectedIds={form.related_person_ids}
            onChange={(ids) => set('related_person_ids', ids)}
          />
          <div className="grid gap-3 md:grid-cols-2">
            <RelationshipTypeField
              label="关系类型"
              names={[...new Set([form.related_relation_type, ...relationshipTypes])]}
              recordedTypes={recordedTypes}
              value={form.related_relation_type}
              onChange={(value) => set('related_relation_type', value)}
            />
            <ChoiceField label="关系强度" choices={STRENGTH_CHOICES} value={String(form.related_strength)} onChange={(value) => set('related_strength', Number(value))} />
          </div>
          <TextField label="关系备注" multiline inputClassName="min-h-[64px]" value={form.related_notes} onChange={(value) => set('related_notes', value)} />
        </>
      )}
    </FormDialog>
  );
}
