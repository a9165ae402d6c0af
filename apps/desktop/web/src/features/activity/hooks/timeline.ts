import type { InteractionView } from '../../../entities/records';
import { dateText, readStoredTime } from '../../../shell/i18n/dateText';

export const PAGE_SIZE = 30;
const WEEK_MS = 7 * 24 * 60 * 60 * 1000;

/** A person filter from the address or an event: a safe integer above 0, else none. */
export function personFilterOf(value: unknown): number | null {
  const number = typeof value === 'string' ? (value.trim() === '' ? Number.NaN : Number(value)) : value;
  return typeof number === 'number' && Number.isSafeInteger(number) && number > 0 ? number : null;
}

export interface CountedName {
  id: number;
  name: string;
  count: number;
}

/** People of the loaded interactions, once per appearance, most frequent first, six at most. */
export function recentPeople(interactions: readonly InteractionView[]): CountedName[] {
  const counted = new Map<number, CountedName>();
  for (const interaction of interactions) {
    for (const person of interaction.persons) {
      const entry = counted.get(person.id);
      if (entry === undefined) counted.set(person.id, { id: person.id, name: person.name, count: 1 });
      else entry.count += 1;
    }
  }
  // Array.prototype.sort is stable: equal counts keep the order of first appearance.
  return [...counted.values()].sort((a, b) => b.count - a.count).slice(0, 6);
}

export interface TypeCount {
  type: string;
  count: number;
  /** Bar width in percent: the share of loaded interactions, never below 12. */
  width: number;
}

export function typeCounts(interactions: readonly InteractionView[]): TypeCount[] {
  const counts = new Map<string, number>();
  for (const interaction of interactions) counts.set(interaction.interaction_type, (counts.get(interaction.interaction_type) ?? 0) + 1);
  const total = interactions.length;
  return [...counts.entries()]
    .map(([type, count]) => ({ type, count, width: Math.max(12, total === 0 ? 0 : (count / total) * 100) }))
    .sort((a, b) => b.count - a.count)
    .slice(0, 5);
}

/** Loaded interactions at or after seven days before the page was opened. */
export function countSince(interactions: readonly InteractionView[], openedAt: Date): number {
  const from = openedAt.getTime() - WEEK_MS;
  return interactions.filter((interaction) => {
    const at = readStoredTime(interaction.occurred_at);
    return at !== null && at.getTime() >= from;
  }).length;
}

export type TimelineEntry = { kind: 'day'; day: string; first: number } | { kind: 'interaction'; interaction: InteractionView };

/** The timeline's rows: a day header before the first interaction of each day. */
export function timelineEntries(items: readonly InteractionView[]): TimelineEntry[] {
  const entries: TimelineEntry[] = [];
  let previousDay = '';
  for (const interaction of items) {
    const day = dateText(interaction.occurred_at, 'longDate') ?? '';
    if (day !== previousDay) entries.push({ kind: 'day', day, first: interaction.id });
    previousDay = day;
    entries.push({ kind: 'interaction', interaction });
  }
  return entries;
}
