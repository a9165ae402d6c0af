import { useState } from 'react';
import { Award, Trophy } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { AchievementItem } from '../api/gamificationTypes';
import { translateText } from '../../../shell/i18n/language';
import { shownDate } from '../../../shell/i18n/dateText';
import { achievementIcon } from './achievementIcons';

export interface AchievementsPanelProps {
  items: readonly AchievementItem[];
  compact?: boolean;
}

const SHOWN_EARNED = 6;

export function AchievementsPanel({ items, compact = false }: AchievementsPanelProps): JSX.Element {
  const { t } = useTranslation();
  const [expanded, setExpanded] = useState(false);
  const [lockedOpen, setLockedOpen] = useState(false);
  const earned = items.filter((item) => item.earned_at !== null && item.earned_at !== undefined);
  const locked = items.filter((item) => item.earned_at === null || item.earned_at === undefined);
  const total = items.length;
  const shown = expanded ? earned : earned.slice(0, SHOWN_EARNED);

  return (
    <div className="space-y-4" data-testid="achievements-panel">
      {total > 0 ? (
        <div className="flex items-center gap-3 text-sm" data-testid="achievements-progress">
          <Trophy className="h-4 w-4 text-amber-500" aria-hidden="true" />
          <span className="font-semibold text-ink-800">
            {earned.length} / {total}
          </span>
          <span className="text-ink-500">{Math.round((earned.length / total) * 100)}%</span>
          <div className="h-1.5 flex-1 overflow-hidden rounded-full bg-paper-150">
            <div className="h-full rounded-full bg-amber-400" style={{ width: `${(earned.length / total) * 100}%` }} />
          </div>
        </div>
      ) : null}

      {earned.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-xl border border-dashed border-paper-300 px-4 py-6 text-center">
          <Award className="h-6 w-6 text-ink-400" aria-hidden="true" />
          <p className="text-sm font-medium text-ink-700">{t('继续使用应用来解锁成就吧')}</p>
          <p className="text-xs text-ink-500">{t('添加人物、记录互动、探索图谱都会解锁新成就')}</p>
        </div>
      ) : (
        <section className="space-y-2">
          <h3 className="text-xs font-semibold uppercase tracking-wide text-ink-500">{t('已解锁')}</h3>
          <div className="grid grid-cols-2 gap-2 lg:grid-cols-3">
            {shown.map((item) => (
              <AchievementCard key={item.slug} item={item} compact={compact} />
            ))}
          </div>
          {earned.length > SHOWN_EARNED ? (
            <button
              type="button"
              className="text-xs font-medium text-emerald-700 hover:underline"
              onClick={() => setExpanded((value) => !value)}
            >
              {expanded ? t('收起') : `${t('展开全部 (')}${earned.length})`}
            </button>
          ) : null}
        </section>
      )}

      {locked.length > 0 && !compact ? (
        <section className="space-y-2">
          <button
            type="button"
            className="flex items-center gap-1 text-xs font-semibold text-ink-500"
            aria-expanded={lockedOpen}
            onClick={() => setLockedOpen((value) => !value)}
          >
            {t('未解锁 (')}
            {locked.length})
            <span className={`inline-block transition-transform ${lockedOpen ? 'rotate-180' : ''}`}>▼</span>
          </button>
          {lockedOpen ? (
            <div className="grid grid-cols-2 gap-2 opacity-50 lg:grid-cols-3">
              {locked.map((item) => (
                <AchievementCard key={item.slug} item={item} compact={false} locked />
              ))}
            </div>
          ) : null}
        </section>
      ) : null}
    </div>
  );
}

function AchievementCard({ item, compact, locked = false }: { item: AchievementItem; compact: boolean; locked?: boolean }): JSX.Element {
  const Icon = achievementIcon(item.icon);
  return (
    <div className="flex items-start gap-2 rounded-lg border border-paper-200 bg-white/80 p-2.5" data-testid="achievement-card">
      <Icon className={`mt-0.5 h-4 w-4 shrink-0 ${locked ? 'text-ink-400' : 'text-amber-500'}`} aria-hidden="true" />
      <div className="min-w-0">
        <p className="truncate text-sm font-medium text-ink-800">{translateText(item.name)}</p>
        {!compact && item.description ? <p className="text-xs text-ink-500">{translateText(item.description)}</p> : null}
        {!compact && !locked && item.earned_at ? <p className="mt-0.5 text-[11px] text-ink-400">{shownDate(item.earned_at, 'shortMonthDay')}</p> : null}
      </div>
    </div>
  );
}
