import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ReminderView } from '../../../entities/records';
import { groupReminders, reminderStatusLabel } from './reminderGroups';

// Grouping follows the machine's local day; the zone is fixed at UTC+8 so that "around
// midnight" means the same thing wherever the suite runs.
const zoneBefore = process.env['TZ'];
beforeAll(() => {
  process.env['TZ'] = 'Asia/Shanghai';
});
afterAll(() => {
  process.env['TZ'] = zoneBefore;
});

function reminder(id: number, due_at: string, status = 'pending', effective_status = status): ReminderView {
  return {
    id,
    title: `r${id}`,
    reminder_type: '联系提醒',
    due_at,
    person_id: null,
    organization_id: null,
    interaction_id: null,
    project_id: null,
    status,
    effective_status,
    notes: null,
    created_at: '',
    updated_at: '',
    person: null,
    organization: null,
    project: null,
  };
}

function groupIds(items: ReminderView[], now: string): Record<string, number[]> {
  const groups = groupReminders(items, new Date(now));
  return {
    today: groups.today.map((r) => r.id),
    overdue: groups.overdue.map((r) => r.id),
    future: groups.future.map((r) => r.id),
    done: groups.done.map((r) => r.id),
  };
}

describe('groupReminders at UTC+8', () => {
  it('runs in the fixed zone', () => {
    expect(new Date('2026-12-14T00:30:00Z').getTimezoneOffset()).toBe(-480);
  });

  // Now is 2026-12-14 23:50 local (15:50 UTC), ten minutes before local midnight.
  const lateEvening = '2026-12-14T15:50:00Z';
  // Now is 2026-12-15 00:10 local (16:10 UTC on the 14th): UTC still says yesterday.
  const justAfterMidnight = '2026-12-14T16:10:00Z';

  it.each<[string, ReminderView, string, string]>([
    ['due later tonight, written in UTC', reminder(1, '2026-12-14T15:55:00.000Z'), lateEvening, 'today'],
    ['due 00:30 tomorrow local, already on today\'s UTC date', reminder(2, '2026-12-14T16:30:00.000Z'), lateEvening, 'future'],
    ['due 00:30 tomorrow local, written with +08:00', reminder(3, '2026-12-15T00:30:00.000+08:00'), lateEvening, 'future'],
    ['due 00:30 local after midnight, UTC date still yesterday', reminder(4, '2026-12-14T16:30:00.000Z'), justAfterMidnight, 'today'],
    ['due 23:00 local today, written with -05:00', reminder(5, '2026-12-14T10:00:00.000-05:00'), lateEvening, 'today'],
    ['a bare date counts as the start of that local day', reminder(6, '2026-12-15'), justAfterMidnight, 'today'],
    ['a pending one whose time passed today is only overdue', reminder(7, '2026-12-14T08:00:00.000+08:00', 'pending', 'overdue'), lateEvening, 'overdue'],
    ['completed, due today', reminder(8, '2026-12-14T20:00:00.000+08:00', 'completed'), lateEvening, 'done'],
    ['ignored and overdue', reminder(9, '2026-12-01T08:00:00.000+08:00', 'ignored'), lateEvening, 'done'],
    ['an empty due time falls on no day', reminder(10, ''), lateEvening, 'future'],
    ['an unreadable due time falls on no day', reminder(11, 'next week'), lateEvening, 'future'],
    ['a snoozed status due tomorrow', reminder(12, '2026-12-15T09:00:00.000+08:00', 'snoozed'), lateEvening, 'future'],
  ])('%s', (_label, item, now, group) => {
    const ids = groupIds([item], now);
    expect(ids[group]).toEqual([item.id]);
    expect(Object.values(ids).flat()).toEqual([item.id]);
  });

  it('keeps the received order inside each group', () => {
    const items = [
      reminder(1, '2026-12-14T21:00:00.000+08:00'),
      reminder(2, '2026-12-20T09:00:00.000+08:00'),
      reminder(3, '2026-12-14T20:00:00.000+08:00'),
      reminder(4, '2026-12-18T09:00:00.000+08:00'),
    ];
    expect(groupIds(items, '2026-12-14T10:00:00Z')).toEqual({ today: [1, 3], overdue: [], future: [2, 4], done: [] });
  });
});

describe('reminderStatusLabel', () => {
  it.each([
    ['pending', '待提醒'],
    ['completed', '已完成'],
    ['ignored', '已忽略'],
    ['snoozed', '已延期'],
    ['overdue', '已过期'],
    ['waiting', 'waiting'],
    ['', '待提醒'],
  ])('%j → %s', (status, label) => {
    expect(reminderStatusLabel(status)).toBe(label);
  });
});
