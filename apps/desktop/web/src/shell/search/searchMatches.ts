import type { InteractionView, OrganizationBrief, PersonSummary, TagView } from '../bridge/generated/commands';

/** The kinds of record the top bar's search finds, in the order the list shows them. */
export type SearchKind = 'person' | 'organization' | 'tag' | 'interaction';

/** One match of the top bar's search: what it shows and where opening it leads. */
export interface SearchMatch {
  kind: SearchKind;
  id: number;
  /** The record's own text (a name, a title). */
  label: string;
  /** A second line of record text, or null. */
  detail: string | null;
  /** The page address that opening the match moves to. */
  address: string;
}

/** How many matches of each kind the list shows. */
export const MATCHES_PER_KIND = 5;

export const SEARCH_GROUP_LABELS: Readonly<Record<SearchKind, string>> = {
  person: '人物',
  organization: '组织',
  tag: '标签',
  interaction: '联系记录',
};

/** The day an interaction happened, as written in its own time (its own offset). */
function dayOf(timestamp: string): string | null {
  const day = /^(\d{4}-\d{2}-\d{2})/.exec(timestamp)?.[1];
  return day ?? null;
}

export function personMatch(person: PersonSummary): SearchMatch {
  const organization = person.organization?.name ?? null;
  const detail = [person.title, organization].filter((part): part is string => part !== null && part.trim() !== '').join(' · ');
  return {
    kind: 'person',
    id: person.id,
    label: person.name,
    detail: detail === '' ? null : detail,
    address: `/persons?person=${person.id}`,
  };
}

export function organizationMatch(organization: OrganizationBrief): SearchMatch {
  return {
    kind: 'organization',
    id: organization.id,
    label: organization.name,
    detail: organization.industry ?? null,
    // Its own detail panel, over the people page.
    address: `/persons?organization=${organization.id}`,
  };
}

export function tagMatch(tag: TagView): SearchMatch {
  // Its own detail panel, over the tags page.
  return { kind: 'tag', id: tag.id, label: tag.name, detail: tag.description, address: `/tags?tag=${tag.id}` };
}

export function interactionMatch(interaction: InteractionView): SearchMatch {
  const day = dayOf(interaction.occurred_at);
  const people = interaction.persons.map((person) => person.name).join('、');
  return {
    kind: 'interaction',
    id: interaction.id,
    label: interaction.title,
    detail: [day, people].filter((part) => part !== null && part !== '').join(' · ') || null,
    // The interactions of that day: the page's own day filter, which it shows and can clear.
    address: day === null ? '/interactions' : `/interactions?date=${day}`,
  };
}

/** The id of a match's option element, unique across kinds. */
export function optionId(match: SearchMatch): string {
  return `global-search-${match.kind}-${match.id}`;
}

/** The next highlighted position for an arrow key: wraps at both ends; -1 is none. */
export function movedIndex(current: number, count: number, step: 1 | -1): number {
  if (count === 0) return -1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  return (current + step + count) % count;
}
