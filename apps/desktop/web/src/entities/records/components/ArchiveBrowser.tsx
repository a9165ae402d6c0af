import { Maximize2, Trash2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import type { ArchivePreview } from '../api/nativeShapes';
import { ArchivePreviewView } from './ArchivePreviewView';
import type { ArchiveRow, ArchiveSelection } from './archiveRows';
import { archiveKindLine } from './archiveRows';

export interface ArchiveBrowserProps {
  archives: readonly ArchiveRow[];
  /** The selected archive, with whatever of it has been read. */
  selected: ArchiveSelection | null;
  preview: ArchivePreview | null;
  busy: boolean;
  onSelect: (id: number) => void;
  onEnlarge: () => void;
  onDelete: (archive: ArchiveSelection) => void;
  onDownload: () => void;
}

/** A person's archives as a list beside the preview of the selected one. */
export function ArchiveBrowser({ archives, selected, preview, busy, onSelect, onEnlarge, onDelete, onDownload }: ArchiveBrowserProps): JSX.Element {
  return (
    <div className="grid gap-4 md:grid-cols-[14rem_1fr]">
      <div className="space-y-2">
        {archives.length === 0 ? (
          <p className="text-sm text-ink-500">暂无人物资料。</p>
        ) : (
          archives.map((entry) => {
            const active = selected?.id === entry.id;
            const shown: ArchiveSelection = active && selected !== null ? selected : entry;
            const kind = archiveKindLine(shown);
            const kindClass = `block truncate text-xs ${active ? '' : 'text-ink-500'}`;
            return (
              <button
                key={entry.id}
                type="button"
                className={`block w-full rounded-2xl px-3 py-2 text-left ${active ? 'bg-ink-950 text-white' : 'bg-paper-100 text-ink-950'}`}
                onClick={() => onSelect(entry.id)}
              >
                <RecordText className="block truncate text-sm font-medium" text={entry.title} />
                {kind.own ? <RecordText className={kindClass} text={kind.text} /> : <span className={kindClass}>{kind.text}</span>}
              </button>
            );
          })
        )}
      </div>
      <div className="min-w-0">
        {selected !== null && preview !== null ? (
          <div className="space-y-3">
            <div className="flex items-center justify-between gap-2">
              <p className="truncate text-sm font-semibold text-ink-950">
                <RecordText text={selected.title} />
              </p>
              <div className="flex gap-2">
                <button type="button" className="app-button-ghost text-xs" onClick={onEnlarge}>
                  <Maximize2 size={13} aria-hidden="true" />
                  大屏
                </button>
                <button type="button" className="app-button-ghost text-xs text-rose-700" disabled={busy} onClick={() => onDelete(selected)}>
                  <Trash2 size={13} aria-hidden="true" />
                  删除
                </button>
              </div>
            </div>
            <ArchivePreviewView preview={preview} onDownload={onDownload} />
          </div>
        ) : (
          <p className="text-sm text-ink-500">选择资料查看内容。</p>
        )}
      </div>
    </div>
  );
}
