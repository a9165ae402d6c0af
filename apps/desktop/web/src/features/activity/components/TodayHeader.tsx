import { NotebookPen, Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { StreakBadge } from '../../../entities/insights';
import { dateText } from '../../../shell/i18n/dateText';

function todayLine(): string {
  return dateText(new Date(), 'weekdayMonthDay') ?? '';
}

export interface TodayHeaderProps {
  streak: { current: number; longest: number };
  onRecord: () => void;
  onNewReminder: () => void;
}

/** The day, the streak of days with a contact, and the two ways to write something down. */
export function TodayHeader({ streak, onRecord, onNewReminder }: TodayHeaderProps): JSX.Element {
  // The day is written in the page's language: a switch made on this page rewrites it at once.
  useTranslation();
  return (
    <header className="flex flex-wrap items-start justify-between gap-4">
      <div>
        <div className="flex items-center gap-3">
          <h1 className="text-2xl font-semibold text-ink-950">今日</h1>
          {streak.current > 0 && <StreakBadge currentStreak={streak.current} longestStreak={streak.longest} compact />}
        </div>
        <p className="mt-1 text-sm text-ink-500">{todayLine()}</p>
      </div>
      <div className="flex gap-2">
        <button type="button" className="app-button-primary" data-testid="today-record" onClick={onRecord}>
          <NotebookPen size={16} aria-hidden="true" />
          记录联系
        </button>
        <button type="button" className="app-button-secondary" onClick={onNewReminder}>
          <Plus size={16} aria-hidden="true" />
          新建备忘
        </button>
      </div>
    </header>
  );
}
