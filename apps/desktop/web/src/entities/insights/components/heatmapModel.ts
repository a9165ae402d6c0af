import { localDayKey } from '../../../shell/i18n/dateText';
import type { HeatmapDay } from '../api/gamificationTypes';

export type HeatmapLevel = 0 | 1 | 2 | 3 | 4;

/** Shade of a day relative to the busiest day shown. */
export function heatmapLevel(count: number, maximum: number): HeatmapLevel {
  if (count <= 0) return 0;
  const ratio = count / (maximum > 0 ? maximum : 1);
  if (ratio <= 0.15) return 1;
  if (ratio <= 0.35) return 2;
  if (ratio <= 0.6) return 3;
  return 4;
}

export interface HeatmapDayCell {
  date: string;
  day: number;
  count: number;
  level: HeatmapLevel;
}

/** A day cell, or null for a blank one. */
export type HeatmapCell = HeatmapDayCell | null;

export interface HeatmapMonth {
  year: number;
  /** 0 for January. */
  month: number;
  /** Seven rows, Monday first, all of one length. */
  rows: HeatmapCell[][];
  activeDays: number;
}

export interface HeatmapSummary {
  counts: Map<string, number>;
  maximum: number;
  total: number;
  activeDays: number;
}

export function summarizeHeatmap(data: readonly HeatmapDay[]): HeatmapSummary {
  const counts = new Map<string, number>();
  let maximum = 1;
  let total = 0;
  let activeDays = 0;
  for (const item of data) {
    counts.set(item.date, item.count);
    if (item.count > maximum) maximum = item.count;
    total += item.count;
    if (item.count > 0) activeDays += 1;
  }
  return { counts, maximum, total, activeDays };
}

const MIN_COLUMNS = 5;

/** One month's grid: a row per weekday, Monday first, the 1st in the first column. */
export function buildMonth(year: number, month: number, counts: ReadonlyMap<string, number>, maximum: number): HeatmapMonth {
  const rows: HeatmapCell[][] = Array.from({ length: 7 }, () => []);
  const firstRow = (new Date(year, month, 1).getDay() + 6) % 7;
  for (let row = 0; row < firstRow; row += 1) rows[row]!.push(null);
  const length = new Date(year, month + 1, 0).getDate();
  let activeDays = 0;
  for (let day = 1; day <= length; day += 1) {
    const date = new Date(year, month, day);
    const key = localDayKey(date);
    const count = counts.get(key) ?? 0;
    if (count > 0) activeDays += 1;
    rows[(date.getDay() + 6) % 7]!.push({ date: key, day, count, level: heatmapLevel(count, maximum) });
  }
  const width = Math.max(MIN_COLUMNS, ...rows.map((row) => row.length));
  for (const row of rows) while (row.length < width) row.push(null);
  return { year, month, rows, activeDays };
}

/** The month of `now` and the eleven before it, oldest first. */
export function buildHeatmapMonths(data: readonly HeatmapDay[], now: Date = new Date()): HeatmapMonth[] {
  const { counts, maximum } = summarizeHeatmap(data);
  const months: HeatmapMonth[] = [];
  for (let back = 11; back >= 0; back -= 1) {
    const first = new Date(now.getFullYear(), now.getMonth() - back, 1);
    months.push(buildMonth(first.getFullYear(), first.getMonth(), counts, maximum));
  }
  return months;
}

const MONTH_MARK = '月';
const ENGLISH_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export function monthLabel(year: number, month: number, currentYear: number, english: boolean): string {
  if (english) {
    const name = ENGLISH_MONTHS[month] ?? '';
    return year === currentYear ? name : `${name} ${year}`;
  }
  const chinese = String(month + 1) + MONTH_MARK;
  return year === currentYear ? chinese : `${year}/${chinese}`;
}
