import type { PersonProfile } from '../../../shell/bridge/generated/commands';
import { shownDate } from '../../../shell/i18n/dateText';

export interface CardRow {
  label: string;
  value: string;
}

const MAX_ROWS = 5;

function filled(value: string | null | undefined): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

/** A stored date-and-time as a numeric date, or the text unchanged when it is none. */
export function cardDate(text: string, locale: string): string {
  return shownDate(text, 'dateDigits', text, locale);
}

/** A birthday as month name and day, read at local midnight; any other text unchanged. */
export function cardBirthday(text: string, locale: string): string {
  return /^\d{4}-\d{2}-\d{2}$/.test(text.trim()) ? shownDate(text, 'monthNameDay', text, locale) : text;
}

/** The first five filled facts of a person, in the card's order. */
export function personCardRows(profile: PersonProfile, locale: string): CardRow[] {
  const person = profile.person;
  const organization = profile.organization?.name ?? person.organization?.name ?? null;
  const occupation = [person.title, organization].filter(filled).map((text) => text.trim()).join(' · ');
  const candidates: Array<[string, string | null]> = [
    ['电话', person.phone],
    ['邮箱', person.email],
    ['职业', occupation],
    ['地点', person.city],
    ['关系', person.relationship_type],
    ['上次联系', filled(person.last_contact_at) ? cardDate(person.last_contact_at, locale) : null],
    ['生日', filled(person.birthday) ? cardBirthday(person.birthday, locale) : null],
    ['喜好', person.preferences],
    ['注意事项', person.cautions],
  ];
  return candidates
    .filter((entry): entry is [string, string] => filled(entry[1]))
    .slice(0, MAX_ROWS)
    .map(([label, value]) => ({ label, value }));
}
