import { Loader2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import type { SuggestionRow } from './archiveTexts';
import type { ArchiveTicks } from './useArchiveTicks';

export interface ArchiveSuggestionsProps {
  /** Where the selected archive's parse stands, or what to do first. */
  status: string;
  rows: readonly SuggestionRow[];
  ticks: ArchiveTicks;
  /** Why the parse failed, when it did and left no rows. */
  parseError: string | null;
  canParse: boolean;
  busy: boolean;
  onParse: () => void;
  onApply: () => void;
}

/** The parse of the selected archive: the values it suggests beside the person's, to tick and apply. */
export function ArchiveSuggestions({ status, rows, ticks, parseError, canParse, busy, onParse, onApply }: ArchiveSuggestionsProps): JSX.Element {
  return (
    <div className="space-y-3 rounded-2xl border border-paper-200 bg-paper-50 p-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <p className="text-sm font-semibold text-ink-950">智能识别</p>
          <p className="text-xs text-ink-500">{status}</p>
        </div>
        <div className="flex gap-2">
          <button type="button" className="app-button-secondary" disabled={!canParse || busy} onClick={onParse}>
            {busy && <Loader2 size={14} className="animate-spin" aria-hidden="true" />}
            解析
          </button>
          <button type="button" className="app-button-primary" disabled={!canParse || busy || rows.length === 0} onClick={onApply}>
            应用勾选
          </button>
        </div>
      </div>
      {rows.length > 0 ? (
        <>
          <table className="w-full text-left text-sm">
            <thead className="text-xs text-ink-500">
              <tr>
                <th className="w-8" />
                <th className="py-1">字段</th>
                <th className="py-1">当前值</th>
                <th className="py-1">建议值</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((row) => (
                <tr key={row.key} className="border-t border-paper-200" data-testid="archive-suggestion-row">
                  <td className="py-1.5">
                    <input
                      type="checkbox"
                      aria-label={row.label}
                      checked={ticks.checked.includes(row.key)}
                      disabled={row.key === 'tags'}
                      onChange={() => ticks.toggle(row.key)}
                    />
                  </td>
                  <td className="py-1.5 text-ink-700">{row.label}</td>
                  <td className="py-1.5 text-ink-500">{row.current === '' ? '空' : <RecordText text={row.current} />}</td>
                  <td className="whitespace-pre-wrap py-1.5 text-ink-950">
                    <RecordText text={row.value} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          <label className="flex items-center gap-2 text-sm text-ink-700">
            <input type="checkbox" checked={ticks.overwriting} onChange={(event) => ticks.setOverwriting(event.target.checked)} />
            覆盖已有字段
          </label>
        </>
      ) : (
        parseError !== null && <p className="text-sm text-rose-700">{parseError}</p>
      )}
    </div>
  );
}
