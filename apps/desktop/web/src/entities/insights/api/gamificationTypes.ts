export type { AchievementItem, HeatmapDay, InsightItem, MoodCount, StreakView } from '../../../shell/bridge/generated/commands';
