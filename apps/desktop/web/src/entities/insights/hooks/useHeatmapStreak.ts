import { useEffect, useMemo } from 'react';
import type { HeatmapDay } from '../api/gamificationTypes';
import { computeHeatmapStreak, readCachedStreak, writeCachedStreak, type HeatmapStreak } from './heatmapStreak';

function pageStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

const NONE: HeatmapStreak = { current: 0, longest: 0 };

/**
 * Streak of the loaded heatmap. The last known streak stands in only when the heatmap could not
 * be loaded (`loadFailed`); a heatmap that loaded without any contact is a streak of 0.
 */
export function resolveHeatmapStreak(
  data: readonly HeatmapDay[],
  loadFailed: boolean,
  now: Date,
  storage: Storage | undefined,
): { streak: HeatmapStreak; fresh: boolean } {
  const computed = computeHeatmapStreak(data, now);
  if (computed !== null) return { streak: computed, fresh: true };
  if (loadFailed) return { streak: readCachedStreak(storage) ?? NONE, fresh: false };
  return { streak: NONE, fresh: false };
}

export function useHeatmapStreak(data: readonly HeatmapDay[], loadFailed = false): HeatmapStreak {
  const resolved = useMemo(() => resolveHeatmapStreak(data, loadFailed, new Date(), pageStorage()), [data, loadFailed]);
  useEffect(() => {
    if (resolved.fresh) writeCachedStreak(pageStorage(), resolved.streak);
  }, [resolved]);
  return resolved.streak;
}
