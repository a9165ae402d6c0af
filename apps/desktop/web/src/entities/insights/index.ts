// The insight panels several screens show (the contact heatmap, the streak, the milestones and the
// network report) and the gamification commands behind them.
export { HeatmapCalendar, type HeatmapCalendarProps } from './components/HeatmapCalendar';
export { StreakBadge, type StreakBadgeProps } from './components/StreakBadge';
export { AchievementsPanel, type AchievementsPanelProps } from './components/AchievementsPanel';
export { ACHIEVEMENT_ICONS } from './components/achievementIcons';
export { heatmapLevel } from './components/heatmapModel';
export { NetworkReport } from './components/NetworkReport';
export { useHeatmapStreak } from './hooks/useHeatmapStreak';
export { HEATMAP_STREAK_KEY, type HeatmapStreak } from './hooks/heatmapStreak';
export {
  checkAchievements,
  getAchievements,
  getHeatmap,
  getInsights,
  getMoodStats,
  getStreak,
  tickStreak,
} from './api/gamificationApi';
export type { AchievementItem, HeatmapDay, InsightItem, MoodCount, StreakView } from './api/gamificationTypes';
export { useAchievements, useBridgePeople, useHeatmap, useNetworkStats } from './api/insightReads';
export { INSIGHT_READ_DOMAINS } from './api/readDomains';
