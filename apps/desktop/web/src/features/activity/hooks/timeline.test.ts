import { describe, expect, it } from 'vitest';
import type { InteractionView } from '../../../entities/records';
import { countSince, personFilterOf, recentPeople, timelineEntries, typeCounts } from './timeline';

function interaction(id: number, type: string, occurred_at: string, people: Array<[number, string]>): InteractionView {
  return {
    id,
    title: `i${id}`,
    interaction_type: type,
    occurred_at,
    summary: null,
    details: null,
    next_action: null,
    next_follow_up_at: null,
    mood: null,
    created_at: '',
    updated_at: '',
    persons: people.map(([pid, name]) => ({ id: pid, name, avatar: null })),
    organizations: [],
    projects: [],
  };
}

describe('personFilterOf', () => {
  it.each<[unknown, number | null]>([
    ['42', 42],
    [42, 42],
    ['abc', null],
    ['-3', null],
    ['0', null],
    [0, null],
    ['', null],
    ['1.5', null],
    ['9007199254740993', null],
    [undefined, null],
  ])('%j → %j', (value, expected) => {
    expect(personFilterOf(value)).toBe(expected);
  });
});

describe('timeline statistics', () => {
  const items = [
    interaction(1, '微信', '2026-12-13T09:00:00.000+01:00', [[1, 'Ada'], [2, 'Bo']]),
    interaction(2, '电话', '2026-12-01T09:00:00.000+01:00', [[2, 'Bo'], [3, 'Cy']]),
    interaction(3, '微信', '2026-12-07T09:00:00.000+01:00', [[3, 'Cy'], [2, 'Bo']]),
    interaction(4, '见面', 'unknown', []),
  ];

  it('counts people per appearance, ties in order of first appearance', () => {
    expect(recentPeople(items)).toEqual([
      { id: 2, name: 'Bo', count: 3 },
      { id: 3, name: 'Cy', count: 2 },
      { id: 1, name: 'Ada', count: 1 },
    ]);
  });

  it('counts types with bars of at least 12 %', () => {
    expect(typeCounts(items)).toEqual([
      { type: '微信', count: 2, width: 50 },
      { type: '电话', count: 1, width: 25 },
      { type: '见面', count: 1, width: 25 },
    ]);
    expect(typeCounts(Array.from({ length: 10 }, (_, i) => interaction(i, i === 0 ? '邮件' : '微信', '', [])))[1]).toEqual({ type: '邮件', count: 1, width: 12 });
  });

  it('counts the week before the page was opened, the boundary included', () => {
    expect(countSince(items, new Date('2026-12-14T08:00:00.000Z'))).toBe(2);
    expect(countSince(items, new Date('2026-12-14T08:00:00.001Z'))).toBe(1);
  });
});

describe('timelineEntries', () => {
  it('puts a day header before the first interaction of each day, and none again for the same day', () => {
    const entries = timelineEntries([
      interaction(5, '微信', '2026-12-13T18:00:00', []),
      interaction(4, '微信', '2026-12-13T09:00:00', []),
      interaction(3, '电话', '2026-12-01T09:00:00', []),
    ]);
    expect(entries.map((entry) => (entry.kind === 'day' ? `day-${entry.first}` : entry.interaction.id))).toEqual(['day-5', 5, 4, 'day-3', 3]);
    expect(entries[0]).toMatchObject({ kind: 'day', day: expect.stringContaining('13') });
    expect(timelineEntries([])).toEqual([]);
  });
});
