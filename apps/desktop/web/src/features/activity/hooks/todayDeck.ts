import { readStoredTime } from '../../../shell/i18n/dateText';
import {
  type ImportantDate,
  type InteractionView,
  type PersonSummary,
  type ReminderView,
  type TodayOverview,
} from '../../../entities/records';

export const DECK_STATE_KEY = 'quillory:deck-state';
export const MAX_CARDS = 200;
export const DECK_RADIUS = 3;
const DAY_MS = 24 * 60 * 60 * 1000;

/** What a card needs of a person: a full summary, or the little a brief carries. */
export interface DeckPerson {
  id: number;
  name: string;
  avatar: string | null;
  title: string | null;
  organizationName: string | null;
  relationshipType: string | null;
  isStarred: boolean;
  importance: number;
  lastContactAt: string | null;
}

export type CardSource =
  | { kind: 'overdue'; reminder: ReminderView }
  | { kind: 'today'; reminder: ReminderView }
  | { kind: 'date'; date: ImportantDate }
  | { kind: 'stale' }
  | { kind: 'interaction'; interaction: InteractionView }
  | { kind: 'person' };

export interface DeckCard {
  person: DeckPerson;
  priority: number;
  source: CardSource;
}

export function deckPersonOf(person: PersonSummary): DeckPerson {
  return {
    id: person.id,
    name: person.name,
    avatar: person.avatar,
    title: person.title,
    organizationName: person.organization?.name ?? null,
    relationshipType: person.relationship_type,
    isStarred: person.is_starred,
    importance: person.importance,
    lastContactAt: person.last_contact_at,
  };
}

function minimalPerson(id: number, name: string): DeckPerson {
  return {
    id,
    name,
    avatar: null,
    title: null,
    organizationName: null,
    relationshipType: null,
    isStarred: false,
    importance: 0,
    lastContactAt: null,
  };
}

/**
 * The cards of the Today deck, at most 200, one per person (the first reason wins), ordered by
 * priority: overdue reminders, today's reminders, important dates within 30 days, stale
 * people, people of recent interactions, then everyone loaded.
 */
export function buildDeckCards(overview: TodayOverview, people: readonly PersonSummary[]): DeckCard[] {
  const known = new Map<number, PersonSummary>();
  for (const person of overview.stale_persons) if (!known.has(person.id)) known.set(person.id, person);
  for (const person of people) if (!known.has(person.id)) known.set(person.id, person);
  const resolve = (id: number, name: string): DeckPerson => {
    const found = known.get(id);
    return found === undefined ? minimalPerson(id, name) : deckPersonOf(found);
  };

  const cards: DeckCard[] = [];
  const seen = new Set<number>();
  const add = (person: DeckPerson, priority: number, source: CardSource): void => {
    if (cards.length >= MAX_CARDS || seen.has(person.id)) return;
    seen.add(person.id);
    cards.push({ person, priority, source });
  };

  for (const reminder of overview.overdue_reminders) {
    if (reminder.person_id !== null && reminder.person !== null) add(resolve(reminder.person_id, reminder.person.name), 1, { kind: 'overdue', reminder });
  }
  for (const reminder of overview.today_reminders) {
    if (reminder.person_id !== null && reminder.person !== null) add(resolve(reminder.person_id, reminder.person.name), 2, { kind: 'today', reminder });
  }
  for (const date of overview.important_dates) {
    if (date.days_left >= 0 && date.days_left <= 30) add(resolve(date.person_id, date.person_name), 3, { kind: 'date', date });
  }
  for (const person of overview.stale_persons) add(deckPersonOf(person), 4, { kind: 'stale' });
  for (const interaction of overview.recent_interactions) {
    for (const person of interaction.persons) add(resolve(person.id, person.name), 5, { kind: 'interaction', interaction });
  }
  for (const person of people) add(deckPersonOf(person), 6, { kind: 'person' });
  // Added in priority order already; the stable sort keeps that true whatever the lists held.
  return cards.sort((a, b) => a.priority - b.priority);
}

/** Where card y sits around the current card s among n, on a circle: −⌊n/2⌋ … n−1−⌊n/2⌋. */
export function cardOffset(y: number, s: number, n: number): number {
  const half = Math.floor(n / 2);
  return ((((y - s + half + n) % n) + n) % n) - half;
}

/** The cards drawn around the current one, with their offset and stacking order. */
export function visibleCards(count: number, position: number): Array<{ index: number; offset: number; zIndex: number }> {
  const drawn: Array<{ index: number; offset: number; zIndex: number }> = [];
  for (let index = 0; index < count; index += 1) {
    const offset = cardOffset(index, position, count);
    if (Math.abs(offset) <= DECK_RADIUS) drawn.push({ index, offset, zIndex: 20 - Math.abs(offset) });
  }
  return drawn;
}

export interface DeckState {
  index: number;
  autoPlay: boolean;
}

/** The stored position and play mode; each key falls back on its own when missing or ill-typed. */
export function readDeckState(storage: Pick<Storage, 'getItem'> | undefined): DeckState {
  let raw: unknown = null;
  try {
    const text = storage?.getItem(DECK_STATE_KEY) ?? null;
    raw = text === null ? null : (JSON.parse(text) as unknown);
  } catch {
    raw = null;
  }
  const record = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  const index = record['index'];
  const autoPlay = record['autoPlay'];
  return {
    index: typeof index === 'number' && Number.isInteger(index) && index >= 0 ? index : 0,
    autoPlay: typeof autoPlay === 'boolean' ? autoPlay : false,
  };
}

export function writeDeckState(storage: Pick<Storage, 'setItem'> | undefined, state: DeckState): void {
  try {
    storage?.setItem(DECK_STATE_KEY, JSON.stringify(state));
  } catch {
    // A full or refused storage only loses the remembered position.
  }
}

/** A position kept within the deck: the last card when the deck shrank below it. */
export function clampPosition(position: number, count: number): number {
  if (count <= 0) return 0;
  return Math.min(Math.max(position, 0), count - 1);
}

/** Whole days since the last contact, at least 0; null when there is none or it is unreadable. */
export function daysSinceContact(lastContactAt: string | null, now: Date): number | null {
  if (lastContactAt === null || lastContactAt === '') return null;
  const at = readStoredTime(lastContactAt);
  if (at === null) return null;
  return Math.max(0, Math.floor((now.getTime() - at.getTime()) / DAY_MS));
}

export interface RailEntry {
  person: PersonSummary;
  days: number | null;
  reminders: number;
}

/** The people who most need attention: reminders first, then starred, important and longest silent. */
export function insightRail(overview: TodayOverview, people: readonly PersonSummary[], now: Date): RailEntry[] {
  const counts = new Map<number, number>();
  for (const reminder of [...overview.overdue_reminders, ...overview.today_reminders]) {
    if (reminder.person_id !== null) counts.set(reminder.person_id, (counts.get(reminder.person_id) ?? 0) + 1);
  }
  const entries = people
    .map((person) => ({ person, days: daysSinceContact(person.last_contact_at, now), reminders: counts.get(person.id) ?? 0 }))
    .filter((entry) => entry.days === null || entry.days >= 60 || entry.reminders > 0);
  const silence = (days: number | null): number => (days === null ? Number.POSITIVE_INFINITY : days);
  entries.sort(
    (a, b) =>
      b.reminders - a.reminders ||
      Number(b.person.is_starred) - Number(a.person.is_starred) ||
      b.person.importance - a.person.importance ||
      (silence(b.days) === silence(a.days) ? 0 : silence(b.days) > silence(a.days) ? 1 : -1),
  );
  return entries.slice(0, 4);
}

export type ActivityTab = 'today' | 'overdue' | 'dates' | 'recent';

/** The first tab with something in it, overdue before today before dates; else recent. */
export function initialActivityTab(overview: TodayOverview): ActivityTab {
  if (overview.overdue_reminders.length > 0) return 'overdue';
  if (overview.today_reminders.length > 0) return 'today';
  if (overview.important_dates.length > 0) return 'dates';
  return 'recent';
}

/** An overview of a workspace with nothing in it yet. */
export function isEmptyWorkspace(overview: TodayOverview): boolean {
  return overview.person_count === 0 && overview.relationship_count === 0 && overview.interaction_count === 0;
}
