import { Flame } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export interface StreakBadgeProps {
  currentStreak: number;
  longestStreak: number;
  compact?: boolean;
}

export function StreakBadge({ currentStreak, longestStreak, compact = false }: StreakBadgeProps): JSX.Element | null {
  const { t } = useTranslation();
  if (currentStreak === 0) return null;
  return (
    <span
      className="inline-flex items-center gap-1 rounded-full border border-amber-200 bg-amber-50 px-2.5 py-1 text-xs font-medium text-amber-700"
      data-testid="streak-badge"
    >
      <Flame className="h-3.5 w-3.5" aria-hidden="true" />
      <span>
        {t('维系')} {currentStreak}
        {t('天')}
      </span>
      {longestStreak > currentStreak && !compact ? (
        <span className="text-amber-600/80">
          · {t('最长')} {longestStreak}
          {t('天')}
        </span>
      ) : null}
    </span>
  );
}
