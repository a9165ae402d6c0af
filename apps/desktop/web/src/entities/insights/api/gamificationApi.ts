import { callCommand } from '../../../shell/bridge';
import type { AchievementItem, HeatmapDay, InsightItem, MoodCount, StreakView } from './gamificationTypes';

export async function getAchievements(): Promise<AchievementItem[]> {
  return (await callCommand('get_achievements', '/gamification/achievements', undefined)).items;
}

export async function checkAchievements(): Promise<AchievementItem[]> {
  return callCommand('check_achievements', '/gamification/achievements/check', { method: 'POST' });
}

export async function getStreak(): Promise<StreakView> {
  return callCommand('get_streak', '/gamification/streak', undefined);
}

export async function tickStreak(): Promise<StreakView> {
  return callCommand('tick_streak', '/gamification/streak/tick', { method: 'POST' });
}

export async function getInsights(): Promise<InsightItem[]> {
  return (await callCommand('get_insights', '/insights', undefined)).items;
}

/** The native side covers every interaction whatever person is named. */
export async function getHeatmap(days = 365, personId?: number): Promise<HeatmapDay[]> {
  const args: { days: number; personId?: number } = { days };
  if (personId !== undefined) args.personId = personId;
  return (await callCommand('get_heatmap', '/gamification/heatmap', undefined, args)).items;
}

export async function getMoodStats(): Promise<MoodCount[]> {
  return (await callCommand('get_mood_stats', '/gamification/moods', undefined)).items;
}
