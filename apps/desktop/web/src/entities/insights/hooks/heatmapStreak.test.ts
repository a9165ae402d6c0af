import { describe, expect, it } from 'vitest';
import { renderHook } from '@testing-library/react';
import { computeHeatmapStreak, HEATMAP_STREAK_KEY, readCachedStreak } from './heatmapStreak';
import { resolveHeatmapStreak, useHeatmapStreak } from './useHeatmapStreak';

const days = (...dates: string[]): Array<{ date: string; count: number }> => dates.map((date) => ({ date, count: 1 }));

// The tests run in Europe/Berlin: summer time began on 31 March 2024 and ended on 27 October 2024.
describe('computeHeatmapStreak', () => {
  it.each([
    ['today and yesterday', days('2024-05-06', '2024-05-07'), new Date(2024, 4, 7, 15), { current: 2, longest: 2 }],
    ['yesterday only', days('2024-05-06'), new Date(2024, 4, 7, 15), { current: 0, longest: 1 }],
    [
      'a run with a gap',
      days('2024-05-03', '2024-05-04', '2024-05-05', '2024-05-07'),
      new Date(2024, 4, 7, 9),
      { current: 1, longest: 3 },
    ],
    ['the spring switch', days('2024-03-29', '2024-03-30', '2024-03-31'), new Date(2024, 2, 31, 12), { current: 3, longest: 3 }],
    ['the spring switch, just after midnight', days('2024-03-30', '2024-03-31'), new Date(2024, 2, 31, 0, 30), { current: 2, longest: 2 }],
    [
      'the autumn switch',
      days('2024-10-25', '2024-10-26', '2024-10-27', '2024-10-28'),
      new Date(2024, 9, 28, 0, 30),
      { current: 4, longest: 4 },
    ],
    // 00:30 on 2 May in Berlin is still 1 May in UTC; the local day is the one that counts.
    ['the local day, not the UTC one', days('2024-05-02'), new Date(2024, 4, 2, 0, 30), { current: 1, longest: 1 }],
  ])('%s', (_name, data, now, expected) => {
    expect(computeHeatmapStreak(data, now)).toEqual(expected);
  });

  it('ignores days without a count and gives nothing when no day has one', () => {
    expect(computeHeatmapStreak([{ date: '2024-05-07', count: 0 }], new Date(2024, 4, 7))).toBeNull();
    expect(computeHeatmapStreak([], new Date(2024, 4, 7))).toBeNull();
  });

  it('stops counting after 365 days', () => {
    const data = Array.from({ length: 400 }, (_, index) => {
      const date = new Date(2024, 0, 1 + index);
      return { date: `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`, count: 1 };
    });
    expect(computeHeatmapStreak(data, new Date(2025, 1, 3, 12))).toEqual({ current: 365, longest: 400 });
  });
});

describe('cached streak', () => {
  it.each([
    ['{"current":4,"longest":9}', { current: 4, longest: 9 }],
    ['not json', null],
    ['{"current":"4","longest":9}', null],
    ['null', null],
  ])('reads %s as %j', (text, expected) => {
    window.localStorage.setItem(HEATMAP_STREAK_KEY, text);
    expect(readCachedStreak(window.localStorage)).toEqual(expected);
  });

  it('stands in only when loading failed, not for a heatmap without contact', () => {
    window.localStorage.setItem(HEATMAP_STREAK_KEY, '{"current":4,"longest":9}');
    const empty = [{ date: '2024-05-07', count: 0 }];
    const now = new Date(2024, 4, 7);
    expect(resolveHeatmapStreak(empty, false, now, window.localStorage).streak).toEqual({ current: 0, longest: 0 });
    expect(resolveHeatmapStreak([], true, now, window.localStorage).streak).toEqual({ current: 4, longest: 9 });
    window.localStorage.clear();
    expect(resolveHeatmapStreak([], true, now, window.localStorage).streak).toEqual({ current: 0, longest: 0 });
  });

  it('is replaced by every heatmap with contact and left alone by one without', () => {
    const today = new Date();
    const key = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
    window.localStorage.setItem(HEATMAP_STREAK_KEY, '{"current":4,"longest":9}');
    const { result, rerender } = renderHook(({ data, failed }) => useHeatmapStreak(data, failed), {
      initialProps: { data: [{ date: key, count: 0 }], failed: false },
    });
    expect(result.current).toEqual({ current: 0, longest: 0 });
    expect(window.localStorage.getItem(HEATMAP_STREAK_KEY)).toBe('{"current":4,"longest":9}');
    rerender({ data: [{ date: key, count: 2 }], failed: false });
    expect(result.current).toEqual({ current: 1, longest: 1 });
    expect(JSON.parse(window.localStorage.getItem(HEATMAP_STREAK_KEY) ?? '')).toEqual({ current: 1, longest: 1 });
    rerender({ data: [], failed: true });
    expect(result.current).toEqual({ current: 1, longest: 1 });
  });
});
