export type ScoreTrend = 'up' | 'stable' | 'down';

export function clampScore(score: number): number {
  if (!Number.isFinite(score)) return 0;
  return Math.min(100, Math.max(0, score));
}

export function scoreColor(score: number): string {
  const value = clampScore(score);
  if (value < 30) return '#9ca3af';
  if (value < 60) return '#10b981';
  if (value < 80) return '#059669';
  return '#047857';
}

export const TREND_TEXT: Readonly<Record<ScoreTrend, string>> = {
  up: '↑ 上升',
  stable: '→ 稳定',
  down: '↓ 下降',
};

/** The detail dialog's score: ten per recorded contact and five per importance step, at most 100. */
export function profileScore(interactionCount: number, importance: number): number {
  return Math.min(100, interactionCount * 10 + importance * 5);
}
