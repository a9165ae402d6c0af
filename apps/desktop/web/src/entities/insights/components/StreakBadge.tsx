import { Flame } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export interface StreakBadgeProps {
  currentStreak: number;
  longestStreak: number;
  /** Where space is short, as on Today; the chip still names the best streak. */
  compact?: boolean;
}

/** The current streak and, when it was longer once, the best one; on Today as on every other screen. */
export function StreakBadge({ currentStreak, longestStreak }: StreakBadgeProps): JSX.Element | null {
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
      {longestStreak > currentStreak ? (
        <span>
          · {t('最长')} {longestStreak}
          {t('天')}
        </span>
      ) : null}
    </span>
  );
}
