import { callCommand } from '../../../shell/bridge';
import type { AchievementItem, HeatmapDay, InsightItem, MoodCount, StreakView } from './gamificationTypes';

interface ItemsOf<T> {
  items: T[];
}

export async function getAchievements(): Promise<AchievementItem[]> {
  const list = (await callCommand('get_achievements', '/gamification/achievements', undefined)) as ItemsOf<AchievementItem>;
  return list.items;
}

export async function checkAchievements(): Promise<AchievementItem[]> {
  return (await callCommand('check_achievements', '/gamification/achievements/check', { method: 'POST' })) as AchievementItem[];
}

export async function getStreak(): Promise<StreakView> {
  return (await callCommand('get_streak', '/gamification/streak', undefined)) as StreakView;
}

export async function tickStreak(): Promise<StreakView> {
  return (await callCommand('tick_streak', '/gamification/streak/tick', { method: 'POST' })) as StreakView;
}

export async function getInsights(): Promise<InsightItem[]> {
  const list = (await callCommand('get_insights', '/insights', undefined)) as ItemsOf<InsightItem>;
  return list.items;
}

/** The native side covers every interaction whatever person is named. */
export async function getHeatmap(days = 365, personId?: number): Promise<HeatmapDay[]> {
  const args: { days: number; personId?: number } = { days };
  if (personId !== undefined) args.personId = personId;
  const list = (await callCommand('get_heatmap', '/gamification/heatmap', undefined, args)) as ItemsOf<HeatmapDay>;
  return list.items;
}

export async function getMoodStats(): Promise<MoodCount[]> {
  const list = (await callCommand('get_mood_stats', '/gamification/moods', undefined)) as ItemsOf<MoodCount>;
  return list.items;
}
