import { editedFields } from '../../../shell/forms/editedFields';
import { parseDateTimeValue, toDateTimeLocalValue, toIsoTimestamp } from '../../../shell/i18n/dateTime';
import {
  type PersonPayload,
  type PersonView,
  type SocialAccount,
  normalizeAvatarValue,
  legacyFieldsFromAccounts,
  mergeSocialAccounts,
  normalizeSocialAccount,
} from '../../../entities/person';

const OPTIONAL_TEXTS = [
  'avatar',
  'nickname',
  'phone',
  'email',
  'city',
  'title',
  'relationship_type',
  'birthday',
  'anniversary',
  'source',
  'notes',
  'preferences',
  'cautions',
] as const;

type OptionalText = (typeof OPTIONAL_TEXTS)[number];

/** The fields a blank form value removes from the stored person. */
export const CLEARABLE_FIELDS = [
  'avatar',
  'nickname',
  'phone',
  'email',
  'city',
  'organization_id',
  'title',
  'relationship_type',
  'birthday',
  'anniversary',
  'next_follow_up_at',
  'source',
  'notes',
  'preferences',
  'cautions',
] as const;

export type PersonForm = Record<OptionalText | 'name' | 'organization_id' | 'next_follow_up_at' | 'related_notes', string> & {
  social_accounts: SocialAccount[];
  tag_ids: string[];
  related_person_ids: number[];
  is_starred: boolean;
  importance: string;
  closeness: string;
  trust_level: string;
  related_relation_type: string;
  related_strength: number;
};

export function emptyPersonForm(): PersonForm {
  return {
    name: '',
    avatar: '',
    nickname: '',
    phone: '',
    email: '',
    city: '',
    organization_id: '',
    title: '',
    relationship_type: '',
    birthday: '',
    anniversary: '',
    next_follow_up_at: '',
    source: '',
    notes: '',
    preferences: '',
    cautions: '',
    related_notes: '',
    social_accounts: [],
    tag_ids: [],
    related_person_ids: [],
    is_starred: false,
    importance: '3',
    closeness: '3',
    trust_level: '3',
    related_relation_type: '认识',
    related_strength: 3,
  };
}

export function personToForm(person: PersonView): PersonForm {
  const form = emptyPersonForm();
  for (const key of OPTIONAL_TEXTS) form[key] = person[key] ?? '';
  form.name = person.name;
  form.avatar = normalizeAvatarValue(person.avatar);
  form.social_accounts = mergeSocialAccounts(person.social_accounts, person);
  form.organization_id = person.organization_id === null ? '' : String(person.organization_id);
  form.is_starred = person.is_starred;
  form.importance = String(person.importance);
  form.closeness = String(person.closeness);
  form.trust_level = String(person.trust_level);
  form.next_follow_up_at = toDateTimeLocalValue(person.next_follow_up_at);
  const tagIds = person.tag_ids.length > 0 ? person.tag_ids : person.tags.map((tag) => tag.id);
  form.tag_ids = tagIds.map(String);
  return form;
}

function textOrNull(value: string): string | null {
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

function followUpTime(value: string): string | null {
  const date = value.trim() === '' ? null : parseDateTimeValue(value.trim());
  return date === null ? null : toIsoTimestamp(date);
}

export function personFormToPayload(form: PersonForm): PersonPayload {
  const accounts = form.social_accounts.map(normalizeSocialAccount).filter((account): account is SocialAccount => account !== null);
  const legacy = legacyFieldsFromAccounts(accounts);
  const payload: PersonPayload = {
    name: form.name.trim(),
    social_accounts: accounts,
    wechat: legacy.wechat ?? null,
    telegram: legacy.telegram ?? null,
    whatsapp: legacy.whatsapp ?? null,
    organization_id: form.organization_id.trim() === '' ? null : Number(form.organization_id),
    is_starred: form.is_starred,
    importance: Number(form.importance),
    closeness: Number(form.closeness),
    trust_level: Number(form.trust_level),
    next_follow_up_at: followUpTime(form.next_follow_up_at),
    tag_ids: form.tag_ids.map(Number),
    clear_fields: CLEARABLE_FIELDS.filter((key) => form[key].trim() === ''),
  };
  for (const key of OPTIONAL_TEXTS) payload[key] = textOrNull(form[key]);
  return payload;
}

/** True when two forms hold the same values. */
export function sameForm(a: PersonForm, b: PersonForm): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

export interface RelationshipRequest {
  source_person_id: number;
  target_person_id: number;
  relation_type: string;
  strength: number;
  direction: 'undirected';
  notes: string | null;
}

/** One relationship from the saved person to each related person other than itself. */
export function relatedRelationships(
  savedId: number,
  relatedIds: readonly number[],
  relationType: string,
  strength: number,
  notes: string,
): RelationshipRequest[] {
  return relatedIds
    .filter((id) => id !== savedId)
    .map((id) => ({
      source_person_id: savedId,
      target_person_id: id,
      relation_type: relationType.trim() === '' ? '认识' : relationType.trim(),
      strength,
      direction: 'undirected' as const,
      notes: textOrNull(notes),
    }));
}

/** The fields of the form that add relationships after the save; none is a person field. */
export const RELATED_FIELDS = ['related_person_ids', 'related_relation_type', 'related_strength', 'related_notes'] as const;

const PAYLOAD_KEYS: Partial<Record<keyof PersonForm, ReadonlyArray<keyof PersonPayload>>> = {
  social_accounts: ['social_accounts', 'wechat', 'telegram', 'whatsapp'],
};

/**
 * The update of an existing person: only the fields the person edited, an emptied one sent as
 * cleared. The name goes blank when it was not edited, which the stored person reads as "keep
 * the name", so a rename made elsewhere while the form was open stays. Null when no person
 * field was edited.
 */
export function personChangesPayload(base: PersonForm, current: PersonForm): PersonPayload | null {
  const related: ReadonlyArray<keyof PersonForm> = RELATED_FIELDS;
  const edited = editedFields(base, current).filter((key) => !related.includes(key));
  if (edited.length === 0) return null;
  const full = personFormToPayload(current);
  const payload: PersonPayload = { name: edited.includes('name') ? full.name : '' };
  const copy = <K extends keyof PersonPayload>(key: K): void => {
    payload[key] = full[key];
  };
  for (const field of edited) {
    if (field === 'name') continue;
    for (const key of PAYLOAD_KEYS[field] ?? [field as keyof PersonPayload]) copy(key);
  }
  const editedNames: readonly string[] = edited;
  payload.clear_fields = (full.clear_fields ?? []).filter((key) => editedNames.includes(key));
  return payload;
}
