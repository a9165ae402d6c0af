import type { PersonProfile } from '../../../shell/bridge/generated/commands';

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
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  return date.toLocaleDateString(locale, { year: 'numeric', month: '2-digit', day: '2-digit' });
}

/** A birthday as month name and day, read at local midnight; any other text unchanged. */
export function cardBirthday(text: string, locale: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text.trim());
  if (match === null) return text;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  if (Number.isNaN(date.getTime()) || date.getDate() !== Number(match[3])) return text;
  return date.toLocaleDateString(locale, { month: 'long', day: 'numeric' });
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
