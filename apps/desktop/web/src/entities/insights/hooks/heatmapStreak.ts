import type { HeatmapDay } from '../api/gamificationTypes';
import { localDayKey } from '../../../shell/i18n/dateText';

export const HEATMAP_STREAK_KEY = 'quillory:heatmap-streak';

export interface HeatmapStreak {
  current: number;
  longest: number;
}

const MAX_STEPS = 365;
const DAY_MS = 86_400_000;

/** Whole days from one "YYYY-MM-DD" to the next, independent of daylight-saving switches. */
function dayDistance(earlier: string, later: string): number {
  const utc = (text: string): number => {
    const [y, m, d] = text.split('-').map(Number);
    return Date.UTC(y ?? 0, (m ?? 1) - 1, d ?? 1);
  };
  return Math.round((utc(later) - utc(earlier)) / DAY_MS);
}

/**
 * Current and best run of days with contact. Days are the computer's local days, the same rule
 * the native side uses for the heatmap, so today's entry counts from local midnight on.
 * Null when no day has a count.
 */
export function computeHeatmapStreak(data: readonly HeatmapDay[], now: Date): HeatmapStreak | null {
  const active = new Set(data.filter((item) => item.count > 0).map((item) => item.date));
  if (active.size === 0) return null;
  let current = 0;
  const cursor = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  while (current < MAX_STEPS && active.has(localDayKey(cursor))) {
    current += 1;
    cursor.setDate(cursor.getDate() - 1);
  }
  const sorted = [...active].sort();
  let longest = 1;
  let run = 1;
  for (let index = 1; index < sorted.length; index += 1) {
    run = dayDistance(sorted[index - 1]!, sorted[index]!) === 1 ? run + 1 : 1;
    if (run > longest) longest = run;
  }
  return { current, longest };
}

export function readCachedStreak(storage: Storage | undefined): HeatmapStreak | null {
  try {
    const text = storage?.getItem(HEATMAP_STREAK_KEY);
    if (text === null || text === undefined) return null;
    const value = JSON.parse(text) as unknown;
    if (typeof value !== 'object' || value === null) return null;
    const { current, longest } = value as Record<string, unknown>;
    if (typeof current !== 'number' || typeof longest !== 'number') return null;
    if (!Number.isFinite(current) || !Number.isFinite(longest)) return null;
    return { current, longest };
  } catch {
    return null;
  }
}

export function writeCachedStreak(storage: Storage | undefined, streak: HeatmapStreak): void {
  try {
    storage?.setItem(HEATMAP_STREAK_KEY, JSON.stringify(streak));
  } catch {
    // Without storage the streak is simply not remembered.
  }
}
