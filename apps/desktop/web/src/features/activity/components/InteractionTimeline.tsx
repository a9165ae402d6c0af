import { useMemo } from 'react';
import { Spinner, type InteractionView } from '../../../entities/records';
import { timelineEntries } from '../hooks/timeline';
import { InteractionRow } from './InteractionRow';
import { WindowedList } from './WindowedList';

export interface InteractionTimelineProps {
  items: readonly InteractionView[];
  loading: boolean;
  hasMore: boolean;
  loadingMore: boolean;
  onLoadMore: () => void;
  onRecord: () => void;
  onEdit: (interaction: InteractionView) => void;
  onFollowUp: (interaction: InteractionView) => void;
  onDelete: (interaction: InteractionView) => void;
}

/** The loaded interactions by day, newest first, with a way to load the next page. */
export function InteractionTimeline({
  items,
  loading,
  hasMore,
  loadingMore,
  onLoadMore,
  onRecord,
  onEdit,
  onFollowUp,
  onDelete,
}: InteractionTimelineProps): JSX.Element {
  const entries = useMemo(() => timelineEntries(items), [items]);
  return (
    <section className="app-panel min-w-0 p-4" aria-labelledby="timeline-title">
      <h2 id="timeline-title" className="mb-3 text-sm font-semibold text-ink-600">
        联系时间线
      </h2>
      {loading ? (
        <div className="flex flex-col items-center">
          <Spinner label="加载中" />
          <span className="text-sm text-ink-500">加载中</span>
        </div>
      ) : items.length === 0 ? (
        <div className="flex flex-col items-center gap-3 py-10 text-center">
          <p className="text-base font-semibold text-ink-800">还没有联系记录</p>
          <button type="button" className="app-button-primary" onClick={onRecord}>
            记录联系
          </button>
        </div>
      ) : (
        <>
          <WindowedList
            items={entries}
            rowEstimate={96}
            className="space-y-1"
            testId="timeline"
            itemKey={(entry) => (entry.kind === 'day' ? `day-${entry.first}` : entry.interaction.id)}
            renderItem={(entry) =>
              entry.kind === 'day' ? (
                <li className="sticky top-0 z-10 bg-paper-50/95 px-3 py-1 text-xs font-semibold text-ink-500 backdrop-blur">{entry.day}</li>
              ) : (
                <InteractionRow
                  interaction={entry.interaction}
                  onEdit={() => onEdit(entry.interaction)}
                  onFollowUp={() => onFollowUp(entry.interaction)}
                  onDelete={() => onDelete(entry.interaction)}
                />
              )
            }
          />
          <div className="mt-3 flex justify-center">
            {hasMore ? (
              <button type="button" className="app-button-secondary" disabled={loadingMore} onClick={onLoadMore}>
                {loadingMore ? '加载中…' : '加载更多'}
              </button>
            ) : (
              <span className="text-xs text-ink-400">已显示全部往来记录</span>
            )}
          </div>
        </>
      )}
    </section>
  );
}
