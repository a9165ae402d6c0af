import { describe, expect, it } from 'vitest';
import { buildHeatmapMonths, buildMonth, heatmapLevel, monthLabel, summarizeHeatmap } from './heatmapModel';

describe('heatmapLevel', () => {
  it.each([
    [0, 10, 0],
    [1, 10, 1],
    [2, 10, 2],
    [3, 10, 2],
    [4, 10, 3],
    [6, 10, 3],
    [7, 10, 4],
    [10, 10, 4],
    [15, 100, 1],
    [16, 100, 2],
    [35, 100, 2],
    [36, 100, 3],
    [60, 100, 3],
    [61, 100, 4],
    [1, 0, 4],
  ])('count %i of largest %i is level %i', (count, maximum, level) => {
    expect(heatmapLevel(count, maximum)).toBe(level);
  });
});

const dayNumbers = (row: ReadonlyArray<{ day: number } | null>): Array<number | null> => row.map((cell) => cell?.day ?? null);

describe('buildMonth', () => {
  it('starts a month whose 1st is a Sunday with a blank in the Monday to Saturday rows', () => {
    // 1 September 2024 was a Sunday.
    const month = buildMonth(2024, 8, new Map([['2024-09-01', 2]]), 4);
    expect(month.rows).toHaveLength(7);
    expect(dayNumbers(month.rows[0]!)).toEqual([null, 2, 9, 16, 23, 30]);
    expect(dayNumbers(month.rows[5]!)).toEqual([null, 7, 14, 21, 28, null]);
    expect(dayNumbers(month.rows[6]!)).toEqual([1, 8, 15, 22, 29, null]);
    expect(new Set(month.rows.map((row) => row.length))).toEqual(new Set([6]));
    expect(month.rows[6]![0]).toEqual({ date: '2024-09-01', day: 1, count: 2, level: 3 });
    expect(month.activeDays).toBe(1);
  });

  it('pads every row to at least five columns', () => {
    // February 2021 began on a Monday and has exactly four weeks.
    const month = buildMonth(2021, 1, new Map(), 1);
    expect(month.rows.every((row) => row.length === 5)).toBe(true);
    expect(dayNumbers(month.rows[0]!)).toEqual([1, 8, 15, 22, null]);
    expect(month.rows.flat().every((cell) => cell === null || cell.level === 0)).toBe(true);
  });

  it('writes local dates across a daylight-saving switch', () => {
    const month = buildMonth(2024, 2, new Map([['2024-03-31', 1]]), 1);
    const last = month.rows.flat().find((cell) => cell?.day === 31);
    expect(last?.date).toBe('2024-03-31');
    expect(last?.count).toBe(1);
  });
});

describe('heatmap summary and months', () => {
  it('counts totals, active days and per-month activity of a year of data', () => {
    const data = Array.from({ length: 365 }, (_, index) => {
      const date = new Date(2024, 0, 1 + index);
      const text = `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
      return { date: text, count: index % 9 === 0 ? 3 : 0 };
    });
    const summary = summarizeHeatmap(data);
    expect(summary.activeDays).toBe(41);
    expect(summary.total).toBe(123);
    expect(summary.maximum).toBe(3);
    const months = buildHeatmapMonths(data, new Date(2024, 11, 30, 9));
    expect(months.map((month) => month.month)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
    expect(months.reduce((sum, month) => sum + month.activeDays, 0)).toBe(41);
  });

  it('takes the month of now and the eleven before it across a year boundary', () => {
    const months = buildHeatmapMonths([], new Date(2025, 1, 10));
    expect(months[0]).toMatchObject({ year: 2024, month: 2 });
    expect(months[11]).toMatchObject({ year: 2025, month: 1 });
  });
});

describe('monthLabel', () => {
  it.each([
    [2025, 2, false, '3月'],
    [2024, 11, false, '2024/12月'],
    [2025, 2, true, 'Mar'],
    [2024, 11, true, 'Dec 2024'],
  ])('%i-%i (english %s) reads %s', (year, month, english, label) => {
    expect(monthLabel(year, month, 2025, english)).toBe(label);
  });
});
