import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { HeatmapDay } from '../api/gamificationTypes';
import { currentLanguage } from '../../../shell/i18n/language';
import {
  buildHeatmapMonths,
  monthLabel,
  summarizeHeatmap,
  type HeatmapDayCell,
  type HeatmapLevel,
} from './heatmapModel';

export interface HeatmapCalendarProps {
  data: readonly HeatmapDay[];
  onDayClick: (date: string, count: number) => void;
  onDayRecord?: (date: string) => void;
}

/**
 * Cell colours by level, light and dark theme: increasingly dark greens on the light page,
 * increasingly bright ones on the dark page, each with numerals of at least 4.5:1 contrast.
 */
export const LEVEL_CLASSES: Readonly<Record<HeatmapLevel, string>> = {
  0: 'bg-paper-150 text-ink-400 [.dark_&]:bg-slate-800 [.dark_&]:text-slate-500',
  1: 'bg-[#d1fae5] text-emerald-800 [.dark_&]:bg-[#064e3b]',
  2: 'bg-[#047857] text-white',
  3: 'bg-[#065f46] text-white [.dark_&]:bg-[#34d399] [.dark_&]:text-[#022c22]',
  4: 'bg-[#064e3b] text-white [.dark_&]:bg-[#6ee7b7] [.dark_&]:text-[#022c22]',
};

const WEEKDAYS = ['一', '二', '三', '四', '五', '六', '日'];
const LEVELS: HeatmapLevel[] = [0, 1, 2, 3, 4];

interface OpenDay {
  date: string;
  count: number;
}

/** Twelve months of contact counts, one small calendar per month. */
export function HeatmapCalendar({ data, onDayClick, onDayRecord }: HeatmapCalendarProps): JSX.Element {
  const { t } = useTranslation();
  const rootRef = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState<OpenDay | null>(null);
  const summary = useMemo(() => summarizeHeatmap(data), [data]);
  const months = useMemo(() => buildHeatmapMonths(data), [data]);
  const english = currentLanguage() === 'en';
  const currentYear = new Date().getFullYear();

  useEffect(() => {
    if (open === null) return undefined;
    const closeOutside = (event: MouseEvent): void => {
      const root = rootRef.current;
      if (root !== null && event.target instanceof Node && root.contains(event.target)) return;
      setOpen(null);
    };
    document.addEventListener('mousedown', closeOutside);
    return () => document.removeEventListener('mousedown', closeOutside);
  }, [open]);

  const toggle = (cell: HeatmapDayCell): void => {
    setOpen((current) => (current?.date === cell.date ? null : { date: cell.date, count: cell.count }));
  };

  return (
    <div ref={rootRef} className="space-y-4" data-testid="heatmap-calendar">
      <p className="text-sm text-ink-600">
        <span data-testid="heatmap-total">{summary.total}</span> {t('次互动')}
        <span className="mx-1.5 text-ink-400">·</span>
        <span data-testid="heatmap-active-days">{summary.activeDays}</span> {t('天有记录')}
        <span className="mx-1.5 text-ink-400">·</span>
        {t('过去 12 个月')}
      </p>
      <div className="grid grid-cols-2 gap-3 sm:grid-cols-3 md:grid-cols-4 lg:grid-cols-5 2xl:grid-cols-6">
        {months.map((month) => (
          <section
            key={`${month.year}-${month.month}`}
            className="rounded-xl border border-paper-200 bg-white/80 p-3 shadow-soft"
            data-testid="heatmap-month"
          >
            <header className="mb-2 flex items-baseline justify-between text-xs">
              <span className="font-semibold text-ink-800">{monthLabel(month.year, month.month, currentYear, english)}</span>
              {month.activeDays > 0 ? (
                <span className="text-emerald-600">
                  {month.activeDays}
                  {t('天')}
                </span>
              ) : null}
            </header>
            <div className="flex gap-1.5">
              <div className="flex flex-col gap-[3px]">
                {WEEKDAYS.map((weekday) => (
                  <span key={weekday} className="flex h-[18px] w-3 items-center text-[9px] text-ink-400">
                    {t(weekday)}
                  </span>
                ))}
              </div>
              <div className="flex flex-col gap-[3px]" role="grid" aria-label={monthLabel(month.year, month.month, currentYear, english)}>
                {month.rows.map((row, rowIndex) => (
                  <div key={rowIndex} className="flex gap-[3px]" role="row">
                    {row.map((cell, column) =>
                      cell === null ? (
                        <span key={column} className="h-[18px] w-[18px]" role="gridcell" data-blank="" />
                      ) : (
                        <div key={column} className="relative" role="gridcell">
                          <button
                            type="button"
                            className={`flex h-[18px] w-[18px] items-center justify-center rounded-[4px] text-[9px] leading-none transition hover:ring-2 hover:ring-emerald-300 ${LEVEL_CLASSES[cell.level]}`}
                            title={`${cell.date} · ${cell.count} ${t('次')}`}
                            data-date={cell.date}
                            data-count={cell.count}
                            data-level={cell.level}
                            onClick={() => toggle(cell)}
                          >
                            {cell.day}
                          </button>
                          {open?.date === cell.date ? (
                            <DayPopover
                              day={open}
                              onView={() => {
                                setOpen(null);
                                onDayClick(open.date, open.count);
                              }}
                              onRecord={
                                onDayRecord === undefined
                                  ? undefined
                                  : () => {
                                      setOpen(null);
                                      onDayRecord(open.date);
                                    }
                              }
                              onClose={() => setOpen(null)}
                            />
                          ) : null}
                        </div>
                      ),
                    )}
                  </div>
                ))}
              </div>
            </div>
          </section>
        ))}
      </div>
      <div className="flex items-center justify-end gap-1.5 text-xs text-ink-500">
        <span>{t('少')}</span>
        {LEVELS.map((level) => (
          <span key={level} className={`h-3 w-3 rounded-[3px] ${LEVEL_CLASSES[level]}`} />
        ))}
        <span>{t('多')}</span>
      </div>
    </div>
  );
}

interface DayPopoverProps {
  day: OpenDay;
  onView: () => void;
  onRecord: (() => void) | undefined;
  onClose: () => void;
}

function DayPopover({ day, onView, onRecord, onClose }: DayPopoverProps): JSX.Element {
  const { t } = useTranslation();
  return (
    <div
      role="dialog"
      className="absolute bottom-full left-1/2 z-20 mb-2 w-44 -translate-x-1/2 rounded-lg border border-paper-200 bg-white p-3 text-xs shadow-floating"
      data-testid="heatmap-popover"
    >
      <p className="font-semibold text-ink-800">{day.date}</p>
      <p className="mt-0.5 text-ink-500">
        {day.count} {t('次互动')}
      </p>
      <div className="mt-2 flex flex-col gap-1.5">
        <button
          type="button"
          className={`rounded-md bg-emerald-600 px-2 py-1 text-white ${day.count > 0 ? 'hover:bg-emerald-700' : 'cursor-not-allowed opacity-40'}`}
          aria-disabled={day.count <= 0}
          onClick={day.count > 0 ? onView : onClose}
        >
          {t('查看当日互动')}
        </button>
        {onRecord !== undefined ? (
          <button type="button" className="rounded-md border border-paper-200 px-2 py-1 text-ink-700 hover:bg-paper-100" onClick={onRecord}>
            {t('记录当日互动')}
          </button>
        ) : null}
      </div>
    </div>
  );
}
