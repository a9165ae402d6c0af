// Result shapes of the streak, heatmap, insight, mood and achievement commands as the native
// side writes them.

export interface HeatmapDay {
  /** Local calendar day, "YYYY-MM-DD". */
  date: string;
  count: number;
}

export interface StreakView {
  current_streak: number;
  longest_streak: number;
  last_active_date: string | null;
}

export interface MoodCount {
  mood: string;
  count: number;
}

export interface InsightItem {
  type: string;
  title: string;
  description: string;
  icon: string | null;
  action_label: string | null;
  action_route: string | null;
}

export interface AchievementItem {
  slug: string;
  name: string;
  description: string | null;
  icon: string | null;
  category: string;
  secret: boolean;
  earned_at: string | null;
  seen: boolean | null;
}
