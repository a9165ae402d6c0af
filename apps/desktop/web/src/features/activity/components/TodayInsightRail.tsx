import { NotebookPen } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { PersonAvatar } from '../../../entities/person';
import type { RailEntry } from '../hooks/todayDeck';
import { openAddress } from '../../../shell/navigation/openAddress';

export interface TodayInsightRailProps {
  rail: readonly RailEntry[];
  /** Today's and the overdue reminders together. */
  reminderCount: number;
  onOpenPerson: (id: number) => void;
  onRecord: (personId: number) => void;
  onShowReminders: () => void;
}

/** The people most worth a contact now, each with a way to open them or record one. */
export function TodayInsightRail({ rail, reminderCount, onOpenPerson, onRecord, onShowReminders }: TodayInsightRailProps): JSX.Element {
  return (
    <aside className="app-panel h-fit p-4" aria-labelledby="insight-title">
      <h2 id="insight-title" className="mb-3 text-base font-semibold text-ink-950">
        人际洞察
      </h2>
      {rail.length === 0 ? (
        <div className="text-sm">
          <p className="font-medium text-ink-800">目前没有需要优先跟进的人</p>
          <p className="text-ink-500">近期联系节奏正常。</p>
        </div>
      ) : (
        <>
          <ul className="space-y-2">
            {rail.map((entry) => (
              <li key={entry.person.id} className="flex items-center gap-2">
                <button
                  type="button"
                  className="flex min-w-0 flex-1 items-center gap-2 rounded-xl px-1 py-1 text-left hover:bg-paper-100"
                  aria-label={`打开${showBidiControls(entry.person.name)}的人物档案`}
                  onClick={() => onOpenPerson(entry.person.id)}
                >
                  <PersonAvatar name={entry.person.name} avatar={entry.person.avatar} size="sm" />
                  <span className="min-w-0">
                    <RecordText className="block truncate text-sm font-medium text-ink-900" text={entry.person.name} />
                    <span className="block truncate text-xs text-ink-500">
                      {entry.days === null ? '暂无联系记录' : `${entry.days} 天未联系`}
                      {entry.reminders > 0 && (
                        <>
                          {' · '}
                          {entry.reminders}
                          {' 条待处理提醒'}
                        </>
                      )}
                    </span>
                  </span>
                </button>
                <button
                  type="button"
                  className="app-button-ghost h-8 w-8 shrink-0 !p-0"
                  title="记录联系"
                  aria-label={`记录与${showBidiControls(entry.person.name)}的联系`}
                  onClick={() => onRecord(entry.person.id)}
                >
                  <NotebookPen size={14} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
          <button type="button" className="app-button-ghost mt-2 !h-8 w-full text-xs" onClick={() => openAddress('/persons?focus=stale')}>
            查看全部
          </button>
        </>
      )}
      {reminderCount > 0 && (
        <button type="button" className="app-button-secondary mt-3 !h-8 w-full text-xs" aria-label="查看提醒" onClick={onShowReminders}>
          {reminderCount}
          {' 条待处理提醒'}
        </button>
      )}
    </aside>
  );
}
