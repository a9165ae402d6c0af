import type {
  ApplyImportPayload,
  ImportCandidate,
  OrganizationChanges,
  OrganizationPayload,
  OrganizationProfile,
  PublicCard,
  RelationshipDirection,
  RelationshipPayload,
  TagPayload,
  TagProfile,
  TagView,
} from '../api/directoryShapes';
import { PAGE_TYPE_NAMES } from '../../../shell/ui/Choice';

export const DEFAULT_TAG_COLOR = '#64748b';

// ---------- tags ----------

export interface TagForm {
  name: string;
  color: string;
  description: string;
}

export const EMPTY_TAG_FORM: TagForm = { name: '', color: DEFAULT_TAG_COLOR, description: '' };

export function tagFormOf(tag: TagView): TagForm {
  return { name: tag.name, color: tag.color, description: tag.description ?? '' };
}

/**
 * The tags page's payload. An edited tag whose description was emptied sends the empty text,
 * which the store keeps as "no description"; a null would leave the old one in place.
 */
export function tagFormToPayload(form: TagForm, editing: boolean): TagPayload {
  const description = form.description.trim();
  return {
    name: form.name.trim(),
    color: form.color,
    description: description === '' && !editing ? null : description,
  };
}

/**
 * An edited tag's update on the tags page: the edited colour, the edited description trimmed
 * (emptied, the empty text, which the store keeps as "no description"), and the name edited and
 * trimmed, else the name the tag has now.
 */
export function tagFormChanges(changes: Partial<TagForm>, storedName: string): TagPayload {
  const payload: TagPayload = { name: changes.name !== undefined ? changes.name.trim() : storedName };
  if (changes.color !== undefined) payload.color = changes.color;
  if (changes.description !== undefined) payload.description = changes.description.trim();
  return payload;
}

export interface TagEditorForm {
  name: string;
  color: string | null;
  description: string | null;
}

export function tagEditorFormOf(profile: TagProfile): TagEditorForm {
  return { name: profile.tag.name, color: profile.tag.color, description: profile.tag.description };
}

/**
 * A tag's update from the editor's changes: the edited colour and description as they stand;
 * the name edited and trimmed, else the name the tag has now.
 */
export function tagChanges(changes: Partial<TagEditorForm>, storedName: string): TagPayload {
  return { ...changes, name: changes.name !== undefined ? changes.name.trim() : storedName };
}

// ---------- organizations ----------

export type OrganizationForm = OrganizationPayload;

export function organizationFormOf(profile: OrganizationProfile): OrganizationForm {
  const { name, type, industry, region, address, website, notes } = profile.organization;
  return { name, type, industry, region, address, website, notes };
}

/**
 * An organization's update from the editor's changes: every edited field as it stands (an
 * emptied one as the empty text, which clears it), the fields left out staying as stored. The
 * name is required: the edited one trimmed, else the name the record has now, so a rename made
 * elsewhere is not undone.
 */
export function organizationChanges(changes: Partial<OrganizationForm>, storedName: string): OrganizationChanges {
  return { ...changes, name: changes.name !== undefined ? changes.name.trim() : storedName };
}

// ---------- relationships ----------

/** The recorded type names: trimmed, blank ones dropped, repeats dropped with the first kept, order kept. */
export function recordedRelationTypes(names: readonly string[]): string[] {
  const seen = new Set<string>();
  const recorded: string[] = [];
  for (const raw of names) {
    const name = raw.trim();
    if (name === '' || seen.has(name)) continue;
    seen.add(name);
    recorded.push(name);
  }
  return recorded;
}

/**
 * The type names a form offers: the recorded ones, or the page's own when none is recorded (or
 * the list is not read yet), so a required type list is never empty.
 */
export function relationTypeChoices(names: readonly string[]): string[] {
  const recorded = recordedRelationTypes(names);
  return recorded.length > 0 ? recorded : [...PAGE_TYPE_NAMES];
}

/** The type a form shows and sends: the kept one while it is offered, else the first offered. */
export function shownRelationType(kept: string, choices: readonly string[]): string {
  return choices.includes(kept) ? kept : (choices[0] ?? kept);
}

export interface RelationshipDraft {
  sourceId: number | null;
  targetId: number | null;
  relationType: string;
  strength: number;
  direction: RelationshipDirection;
  notes: string;
}

/** The first thing that keeps the draft from being saved, or null when it can be. */
export function relationshipDraftProblem(draft: RelationshipDraft): string | null {
  if (draft.sourceId === null) return '请选择来源人物。';
  if (draft.targetId === null) return '请选择关系对象。';
  if (draft.targetId === draft.sourceId) return '不能和自己建立关系。';
  if (draft.relationType.trim() === '') return '请选择关系类型。';
  if (!Number.isInteger(draft.strength) || draft.strength < 1 || draft.strength > 5) return '关系强度必须在 1 到 5 之间。';
  return null;
}

export function relationshipPayloadOf(draft: RelationshipDraft & { sourceId: number; targetId: number }): RelationshipPayload {
  const notes = draft.notes.trim();
  return {
    source_person_id: draft.sourceId,
    target_person_id: draft.targetId,
    relation_type: draft.relationType.trim(),
    strength: draft.strength,
    direction: draft.direction,
    notes: notes === '' ? null : notes,
  };
}

/** Where a new relationship type goes: after every listed one. */
export function nextSortOrder(listedCount: number): number {
  return listedCount * 10 + 100;
}

// ---------- contacts import ----------

/** A tags text split at full-width and plain commas and semicolons. */
export function splitImportTags(text: string): string[] {
  return text
    .split(/[，,;]/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

export function isReadyCandidate(candidate: Pick<ImportCandidate, 'selected' | 'action'>): boolean {
  return candidate.selected !== false && candidate.action !== 'skip';
}

export function readyCount(candidates: readonly Pick<ImportCandidate, 'selected' | 'action'>[]): number {
  return candidates.filter(isReadyCandidate).length;
}

/** The first three warnings and, past three, how many there are in all (else null). */
export function warningsSummary(warnings: readonly string[]): { shown: string; count: number | null } {
  return { shown: warnings.slice(0, 3).join(' '), count: warnings.length > 3 ? warnings.length : null };
}

/** The tail that follows the first three warnings when there are more. */
export function moreWarningsText(count: number): string {
  return ` 等 ${count} 条提示。`;
}

/** Whether a failure asks the user for access rather than telling what went wrong. */
export function isAccessRefusal(text: string): boolean {
  return /权限|permission|denied/i.test(text);
}

function trimmedOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

export function applyImportPayload(
  candidates: readonly ImportCandidate[],
  relationshipType: string,
  source: string,
  tags: string,
): ApplyImportPayload {
  return {
    candidates: [...candidates],
    default_relationship_type: trimmedOrNull(relationshipType),
    default_source: trimmedOrNull(source),
    default_tags: splitImportTags(tags),
  };
}

// ---------- public card ----------

export interface CardFields {
  name: string;
  title?: string | null;
  organization?: string | null;
  phone?: string | null;
  email?: string | null;
  wechat?: string | null;
}

/** An empty field stays off the card: the native side reads a missing member as none. */
function textOrAbsent(text: string | null | undefined): string | undefined {
  return text === undefined || text === null || text === '' ? undefined : text;
}

export function publicCardOf(fields: CardFields, cardId: string): PublicCard {
  return {
    version: 1,
    card_id: cardId,
    name: fields.name,
    title: textOrAbsent(fields.title),
    organization: textOrAbsent(fields.organization),
    phone: textOrAbsent(fields.phone),
    email: textOrAbsent(fields.email),
    wechat: textOrAbsent(fields.wechat),
  };
}

const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f-\u009f]/g;

/**
 * The QR picture's file name: the person's name with each run of white space as one "_", then
 * "_quillory_qr.svg". A name never leads out of the download folder: "/" becomes "_", control
 * characters go, and leading dots are dropped so the file is not hidden.
 */
export function qrDownloadName(name: string): string {
  const base = name.replace(CONTROL_CHARACTERS, '').replace(/\s+/g, '_').replaceAll('/', '_');
  return `${base}_quillory_qr.svg`.replace(/^\.+/, '');
}

// ---------- dates ----------

/** Tomorrow at nine o'clock local time as UTC ISO text; the fallback when that cannot be made. */
export function snoozeUntilTomorrow(now: Date, fallback: string): string {
  const target = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 9, 0, 0, 0);
  return Number.isNaN(target.getTime()) ? fallback : target.toISOString();
}
