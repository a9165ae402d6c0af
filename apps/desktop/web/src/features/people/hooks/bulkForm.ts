import type { PersonBatchPayload, PersonBatchResult } from '../../../entities/person';
import { relatedRelationships, type RelationshipRequest } from './personForm';

export type StarChoice = '' | 'star' | 'unstar';

export interface BulkForm {
  deleteMode: boolean;
  relationship_type: string;
  organization_id: string;
  city: string;
  title: string;
  source: string;
  starred: StarChoice;
  importance: string;
  closeness: string;
  trust_level: string;
  add_tag_ids: number[];
  remove_tag_ids: number[];
  related_person_ids: number[];
  related_relation_type: string;
  related_strength: number;
  related_notes: string;
}

export function emptyBulkForm(): BulkForm {
  return {
    deleteMode: false,
    relationship_type: '',
    organization_id: '',
    city: '',
    title: '',
    source: '',
    starred: '',
    importance: '',
    closeness: '',
    trust_level: '',
    add_tag_ids: [],
    remove_tag_ids: [],
    related_person_ids: [],
    related_relation_type: '认识',
    related_strength: 3,
    related_notes: '',
  };
}

/** A tag chosen in one list leaves the other. */
export function toggleBulkTag(form: BulkForm, list: 'add_tag_ids' | 'remove_tag_ids', id: number): BulkForm {
  const other = list === 'add_tag_ids' ? 'remove_tag_ids' : 'add_tag_ids';
  const chosen = form[list].includes(id);
  return {
    ...form,
    [list]: chosen ? form[list].filter((value) => value !== id) : [...form[list], id],
    [other]: chosen ? form[other] : form[other].filter((value) => value !== id),
  };
}

/** The persons' own changes for the batch command: only what was chosen. */
export function bulkPayload(form: BulkForm, personIds: readonly number[]): PersonBatchPayload {
  const payload: PersonBatchPayload = { person_ids: [...personIds] };
  if (form.deleteMode) {
    payload.delete = true;
    return payload;
  }
  if (form.relationship_type !== '') payload.relationship_type = form.relationship_type;
  if (form.organization_id !== '') payload.organization_id = Number(form.organization_id);
  if (form.city.trim() !== '') payload.city = form.city.trim();
  if (form.title.trim() !== '') payload.title = form.title.trim();
  if (form.source.trim() !== '') payload.source = form.source.trim();
  if (form.starred !== '') payload.is_starred = form.starred === 'star';
  if (form.importance !== '') payload.importance = Number(form.importance);
  if (form.closeness !== '') payload.closeness = Number(form.closeness);
  if (form.trust_level !== '') payload.trust_level = Number(form.trust_level);
  if (form.add_tag_ids.length > 0) payload.add_tag_ids = [...form.add_tag_ids];
  if (form.remove_tag_ids.length > 0) payload.remove_tag_ids = [...form.remove_tag_ids];
  return payload;
}

/** True when the batch command has something to apply. */
export function batchHasChanges(payload: PersonBatchPayload): boolean {
  return Object.keys(payload).some((key) => key !== 'person_ids');
}

/** One relationship from every selected person to every chosen related person. */
export function bulkRelationships(form: BulkForm, personIds: readonly number[]): RelationshipRequest[] {
  if (form.deleteMode) return [];
  return personIds.flatMap((id) =>
    relatedRelationships(id, form.related_person_ids, form.related_relation_type, form.related_strength, form.related_notes),
  );
}

export interface BulkOutcome {
  batch: PersonBatchResult | null;
  relationshipsCreated: number;
  relationshipsFailed: number;
}

/** The success banner: what was really written. */
export function bulkResultText(deleteMode: boolean, outcome: BulkOutcome): string {
  const action = deleteMode ? '批量删除' : '批量修改';
  const created = outcome.relationshipsCreated;
  const tried = outcome.relationshipsCreated + outcome.relationshipsFailed > 0;
  const { batch } = outcome;
  if (batch === null) return `${action}完成：新建关系 ${created} 条。`;
  if (!tried) return `${action}完成：处理 ${batch.updated} 位，跳过 ${batch.skipped} 位。`;
  return `${action}完成：处理 ${batch.updated} 位，跳过 ${batch.skipped} 位。新建关系 ${created} 条。`;
}

/**
 * The persons the batch skipped because their files cannot be read, by the names the list
 * showed them with (the batch answers their numbers only: it may no longer read their names).
 */
export function unreadableNames(batch: PersonBatchResult | null, names: ReadonlyMap<number, string>): string[] {
  return (batch?.unreadable_ids ?? []).map((id) => names.get(id) ?? String(id));
}
