// The insight panels several screens show (the contact heatmap, the streak, the milestones and the
// network report) and the gamification commands behind them.
export { HeatmapCalendar, type HeatmapCalendarProps } from './components/HeatmapCalendar';
export { StreakBadge, type StreakBadgeProps } from './components/StreakBadge';
export { AchievementsPanel, type AchievementsPanelProps } from './components/AchievementsPanel';
export { NetworkReport } from './components/NetworkReport';
export { useHeatmapStreak } from './hooks/useHeatmapStreak';
export { checkAchievements, getAchievements, getHeatmap } from './api/gamificationApi';
export type { AchievementItem, HeatmapDay } from './api/gamificationTypes';
