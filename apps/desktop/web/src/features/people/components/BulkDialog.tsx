import { useState, type ReactNode } from 'react';
import {
  tagTint,
  batchUpdatePersons,
  type OrganizationBrief,
  type PersonBatchResult,
  type TagView,
  PersonPicker,
} from '../../../entities/person';
import { Choice, RecordChoice, TypeChoice } from '../../../shell/ui/Choice';
import { RecordText } from '../../../shell/ui/RecordText';
import { Modal } from '../../../shell/ui/Modal';
import { createRelationship } from '../api/referenceApi';
import { batchHasChanges, bulkPayload, bulkRelationships, bulkResultText, emptyBulkForm, toggleBulkTag, type BulkForm, type StarChoice } from '../hooks/bulkForm';
import { errorText } from '../hooks/errorText';

export interface BulkDialogProps {
  open: boolean;
  personIds: number[];
  organizations: OrganizationBrief[];
  tags: TagView[];
  relationshipTypes: string[];
  /** The names of the types the person recorded; the others offered are the page's own. */
  recordedTypes?: readonly string[];
  onClose: () => void;
  /** After the writes: the success text, and the failed relationship writes, if any. */
  onDone: (message: string, failures: string[]) => void;
}

function Field({ label, children }: { label: string; children: ReactNode }): JSX.Element {
  return (
    <label className="flex flex-col gap-1.5">
      <span className="text-sm font-medium text-ink-700">{label}</span>
      {children}
    </label>
  );
}

const LEVEL_CHOICES = ['5', '4', '3', '2', '1'];

export function BulkDialog({ open, personIds, organizations, tags, relationshipTypes, recordedTypes = [], onClose, onDone }: BulkDialogProps): JSX.Element {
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
    onDone(message, failures);
  };

  const close = (): void => {
    if (running) return;
    setError(null);
    onClose();
  };

  const tagToggles = (list: 'add_tag_ids' | 'remove_tag_ids'): JSX.Element => (
    <div className="flex flex-wrap gap-1.5">
      {tags.map((tag) => {
        const chosen = form[list].includes(tag.id);
        return (
          <button
            key={tag.id}
            type="button"
            aria-pressed={chosen}
            className={`rounded-full border px-2.5 py-1 text-xs font-medium ${chosen ? 'text-ink-800' : 'border-paper-200 text-ink-600'}`}
            style={chosen ? tagTint(tag.color) : undefined}
            onClick={() => setForm((current) => toggleBulkTag(current, list, tag.id))}
          >
            <RecordText text={tag.name} />
          </button>
        );
      })}
    </div>
  );

  return (
    <Modal
      open={open}
      title="批量操作人物"
      description={`已选择 ${count} 位人物`}
      onClose={close}
      maxWidthClassName="max-w-3xl"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary h-9 px-4 text-sm" disabled={running} onClick={close}>
            取消
          </button>
          {form.deleteMode ? (
            <button
              type="button"
              className="h-9 rounded-xl bg-rose-600 px-4 text-sm font-medium text-white hover:bg-rose-700 disabled:opacity-60"
              disabled={running}
              onClick={() => void apply()}
            >
              确认删除
            </button>
          ) : (
            <button type="button" className="app-button-primary h-9 px-4 text-sm" disabled={running} onClick={() => void apply()}>
              应用修改
            </button>
          )}
        </div>
      }
    >
      <div className="flex flex-col gap-4">
        {error !== null && (
          <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
            {error}
          </p>
        )}
        <label className="inline-flex items-center gap-2 text-sm font-medium text-rose-700">
          <input type="checkbox" checked={form.deleteMode} onChange={(event) => set('deleteMode', event.target.checked)} />
          批量删除选中人物
        </label>
        {!form.deleteMode && (
          <>
            <div className="grid gap-3 md:grid-cols-2">
              <Field label="统一关系分类">
                <select className="app-input" value={form.relationship_type} onChange={(event) => set('relationship_type', event.target.value)}>
                  <Choice value="">不修改</Choice>
                  {relationshipTypes.map((name) => (
                    <TypeChoice key={name} name={name} recorded={recordedTypes} />
                  ))}
                </select>
              </Field>
              <Field label="统一组织">
                <select className="app-input" value={form.organization_id} onChange={(event) => set('organization_id', event.target.value)}>
                  <Choice value="">不修改</Choice>
                  {organizations.map((organization) => (
                    <RecordChoice key={organization.id} value={String(organization.id)} text={organization.name} />
                  ))}
                </select>
              </Field>
              <Field label="城市">
                <input className="app-input" placeholder="不修改" value={form.city} onChange={(event) => set('city', event.target.value)} />
              </Field>
              <Field label="职位 / 身份">
                <input className="app-input" placeholder="不修改" value={form.title} onChange={(event) => set('title', event.target.value)} />
              </Field>
              <Field label="来源">
                <input className="app-input" placeholder="不修改" value={form.source} onChange={(event) => set('source', event.target.value)} />
              </Field>
              <Field label="标星">
                <select className="app-input" value={form.starred} onChange={(event) => set('starred', event.target.value as StarChoice)}>
                  <Choice value="">不修改</Choice>
                  <Choice value="star">设为标星</Choice>
                  <Choice value="unstar">取消标星</Choice>
                </select>
              </Field>
            </div>
            <div className="grid grid-cols-3 gap-3">
              {(
                [
                  ['importance', '重要度'],
                  ['closeness', '亲密度'],
                  ['trust_level', '信任度'],
                ] as const
              ).map(([key, label]) => (
                <Field key={key} label={label}>
                  <select className="app-input" value={form[key]} onChange={(event) => set(key, event.target.value)}>
                    <Choice value="">不修改</Choice>
                    {LEVEL_CHOICES.map((level) => (
                      <Choice key={level} value={level}>
                        {level}
                      </Choice>
                    ))}
                  </select>
                </Field>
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
              <Field label="关系类型">
                <select className="app-input" value={form.related_relation_type} onChange={(event) => set('related_relation_type', event.target.value)}>
                  {[...new Set([form.related_relation_type, ...relationshipTypes])].map((name) => (
                    <TypeChoice key={name} name={name} recorded={recordedTypes} />
                  ))}
                </select>
              </Field>
              <Field label="关系强度">
                <select className="app-input" value={String(form.related_strength)} onChange={(event) => set('related_strength', Number(event.target.value))}>
                  {['1', '2', '3', '4', '5'].map((level) => (
                    <Choice key={level} value={level}>
                      {level}
                    </Choice>
                  ))}
                </select>
              </Field>
            </div>
            <Field label="关系备注">
              <textarea className="app-input min-h-[64px]" value={form.related_notes} onChange={(event) => set('related_notes', event.target.value)} />
            </Field>
          </>
        )}
      </div>
    </Modal>
  );
}
