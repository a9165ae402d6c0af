import { describe, expect, it } from 'vitest';
import type { ImportantDate, InteractionView, PersonSummary, ReminderView, TodayOverview } from '../../../entities/records';
import {
  DECK_STATE_KEY,
  buildDeckCards,
  cardOffset,
  clampPosition,
  daysSinceContact,
  initialActivityTab,
  insightRail,
  readDeckState,
  visibleCards,
} from './todayDeck';

function person(id: number, patch: Partial<PersonSummary> = {}): PersonSummary {
  return {
    id,
    entity_id: '',
    name: `P${id}`,
    avatar: null,
    nickname: null,
    phone: null,
    wechat: null,
    email: null,
    telegram: null,
    whatsapp: null,
    social_accounts: [],
    city: null,
    organization_id: null,
    title: null,
    relationship_type: null,
    is_starred: false,
    importance: 3,
    last_contact_at: null,
    next_follow_up_at: null,
    created_at: null,
    updated_at: null,
    organization: null,
    tags: [],
    ...patch,
  };
}

function reminder(id: number, personId: number | null, patch: Partial<ReminderView> = {}): ReminderView {
  return {
    id,
    title: `R${id}`,
    reminder_type: '联系提醒',
    due_at: '',
    person_id: personId,
    organization_id: null,
    interaction_id: null,
    project_id: null,
    status: 'pending',
    effective_status: 'pending',
    notes: null,
    created_at: '',
    updated_at: '',
    person: personId === null ? null : { id: personId, name: `Brief${personId}`, avatar: null },
    organization: null,
    project: null,
    ...patch,
  };
}

function interaction(id: number, personIds: number[]): InteractionView {
  return {
    id,
    title: `I${id}`,
    interaction_type: '微信',
    occurred_at: '',
    summary: null,
    details: null,
    next_action: null,
    next_follow_up_at: null,
    mood: null,
    created_at: '',
    updated_at: '',
    persons: personIds.map((pid) => ({ id: pid, name: `Brief${pid}`, avatar: null })),
    organizations: [],
    projects: [],
  };
}

const date = (personId: number, daysLeft: number): ImportantDate => ({ person_id: personId, person_name: `Date${personId}`, date_type: '生日', date: '12-20', days_left: daysLeft });

function overview(patch: Partial<TodayOverview> = {}): TodayOverview {
  return {
    person_count: 0,
    organization_count: 0,
    tag_count: 0,
    relationship_count: 0,
    interaction_count: 0,
    pending_reminder_count: 0,
    today_reminder_count: 0,
    overdue_reminder_count: 0,
    recent_interactions: [],
    today_reminders: [],
    overdue_reminders: [],
    stale_persons: [],
    important_dates: [],
    project_count: 0,
    active_project_count: 0,
    paused_project_count: 0,
    recent_projects: [],
    active_projects: [],
    project_reminders: [],
    project_related_people_to_follow: [],
    charts: { relationship_type_distribution: [], interaction_trend_30d: [], reminder_status_distribution: [], project_status_distribution: [] },
    ...patch,
  };
}

const deck = (o: TodayOverview, people: PersonSummary[] = []): Array<[number, number, string]> =>
  buildDeckCards(o, people).map((card) => [card.person.id, card.priority, card.person.name]);

describe('buildDeckCards', () => {
  it.each<[string, TodayOverview, PersonSummary[], Array<[number, number, string]>]>([
    ['an empty overview and nobody loaded', overview(), [], []],
    [
      'an overdue person who is also stale gets one card, priority 1, with the full summary',
      overview({ overdue_reminders: [reminder(1, 7)], stale_persons: [person(7, { name: 'Ada' })] }),
      [],
      [[7, 1, 'Ada']],
    ],
    [
      'reminders without a linked person add nothing; a brief stands in for an unknown person',
      overview({ overdue_reminders: [reminder(1, null), reminder(2, 9, { person: null })], today_reminders: [reminder(3, 8)] }),
      [],
      [[8, 2, 'Brief8']],
    ],
    [
      'dates 0 and 30 days away count, 31 and −1 do not',
      overview({ important_dates: [date(1, 31), date(2, 0), date(3, 30), date(4, -1)] }),
      [],
      [[2, 3, 'Date2'], [3, 3, 'Date3']],
    ],
    [
      'every reason in order, each person once',
      overview({
        overdue_reminders: [reminder(1, 5)],
        today_reminders: [reminder(2, 5), reminder(3, 6)],
        important_dates: [date(6, 3), date(7, 3)],
        stale_persons: [person(8, { name: 'Stale' }), person(7)],
        recent_interactions: [interaction(1, [9, 5, 10])],
      }),
      [person(11, { name: 'Loaded' }), person(9, { name: 'Nine' })],
      [[5, 1, 'Brief5'], [6, 2, 'Brief6'], [7, 3, 'P7'], [8, 4, 'Stale'], [9, 5, 'Nine'], [10, 5, 'Brief10'], [11, 6, 'Loaded']],
    ],
  ])('%s', (_label, o, people, expected) => {
    expect(deck(o, people)).toEqual(expected);
  });

  it('holds at most 200 cards with 250 people', () => {
    const people = Array.from({ length: 250 }, (_, index) => person(index + 1));
    const cards = buildDeckCards(overview(), people);
    expect(cards).toHaveLength(200);
    expect(cards.at(-1)?.person.id).toBe(200);
  });
});

describe('cardOffset', () => {
  it.each([
    // [card, current, count, offset]
    [0, 0, 1, 0],
    [0, 0, 5, 0],
    [1, 0, 5, 1],
    [2, 0, 5, 2],
    [3, 0, 5, -2],
    [4, 0, 5, -1],
    [0, 4, 5, 1],
    [3, 4, 5, -1],
    [0, 0, 4, 0],
    [2, 0, 4, -2],
    [3, 0, 4, -1],
    [1, 3, 4, -2],
    [0, 1, 2, -1],
    [1, 0, 2, -1],
    [9, 0, 10, -1],
    [5, 0, 10, -5],
    [4, 0, 10, 4],
  ])('card %i around %i of %i → %i', (y, s, n, offset) => {
    expect(cardOffset(y, s, n)).toBe(offset);
  });

  it('draws only the cards within three of the current one, nearer cards on top', () => {
    expect(visibleCards(10, 0)).toEqual([
      { index: 0, offset: 0, zIndex: 20 },
      { index: 1, offset: 1, zIndex: 19 },
      { index: 2, offset: 2, zIndex: 18 },
      { index: 3, offset: 3, zIndex: 17 },
      { index: 7, offset: -3, zIndex: 17 },
      { index: 8, offset: -2, zIndex: 18 },
      { index: 9, offset: -1, zIndex: 19 },
    ]);
  });
});

describe('deck state', () => {
  const storage = (text: string | null): Pick<Storage, 'getItem'> => ({ getItem: (key) => (key === DECK_STATE_KEY ? text : null) });
  it.each<[string | null, { index: number; autoPlay: boolean }]>([
    [null, { index: 0, autoPlay: false }],
    ['not json', { index: 0, autoPlay: false }],
    ['[1,2]', { index: 0, autoPlay: false }],
    ['{"index":4,"autoPlay":true}', { index: 4, autoPlay: true }],
    ['{"index":"4","autoPlay":true}', { index: 0, autoPlay: true }],
    ['{"index":2.5,"autoPlay":"yes"}', { index: 0, autoPlay: false }],
    ['{"index":7}', { index: 7, autoPlay: false }],
  ])('%s', (text, expected) => {
    expect(readDeckState(storage(text))).toEqual(expected);
  });

  it.each([
    [250, 200, 199],
    [3, 5, 3],
    [4, 0, 0],
  ])('position %i among %i cards → %i', (position, count, expected) => {
    expect(clampPosition(position, count)).toBe(expected);
  });
});

describe('insight rail', () => {
  const now = new Date('2026-12-14T12:00:00.000Z');
  it('counts reminders twice when both overdue and today, then starred, importance and silence', () => {
    const o = overview({ overdue_reminders: [reminder(1, 3)], today_reminders: [reminder(1, 3), reminder(2, 4)] });
    const people = [
      person(1, { last_contact_at: '2026-12-10T12:00:00.000Z' }),
      person(2, { last_contact_at: '2026-09-01T12:00:00.000Z' }),
      person(3, { last_contact_at: '2026-12-13T12:00:00.000Z' }),
      person(4, { last_contact_at: '2026-12-13T12:00:00.000Z' }),
      person(5, { is_starred: true, importance: 1, last_contact_at: '2026-01-01T00:00:00.000Z' }),
      person(6, { importance: 5 }),
      person(7, { last_contact_at: 'unreadable' }),
    ];
    const rail = insightRail(o, people, now);
    expect(rail.map((entry) => [entry.person.id, entry.reminders, entry.days])).toEqual([
      [3, 2, 1],
      [4, 1, 1],
      [5, 0, 347],
      [6, 0, null],
    ]);
  });

  it.each<[string | null, number | null]>([
    [null, null],
    ['', null],
    ['2026-12-14T13:00:00.000Z', 0],
    ['2026-10-15T12:00:00.000Z', 60],
    ['2026-10-15T12:00:00.001Z', 59],
  ])('days since %s → %s', (last, days) => {
    expect(daysSinceContact(last, now)).toBe(days);
  });
});

describe('initialActivityTab', () => {
  it.each<[Partial<TodayOverview>, string]>([
    [{ overdue_reminders: [reminder(1, null)], today_reminders: [reminder(2, null)] }, 'overdue'],
    [{ today_reminders: [reminder(2, null)], important_dates: [date(1, 2)] }, 'today'],
    [{ important_dates: [date(1, 2)] }, 'dates'],
    [{}, 'recent'],
  ])('%j → %s', (patch, tab) => {
    expect(initialActivityTab(overview(patch))).toBe(tab);
  });
});
