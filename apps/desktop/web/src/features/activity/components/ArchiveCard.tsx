import { ExternalLink, FileText, Trash2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { type ArchiveDto, formatFileSize, shownInPlace } from '../../../entities/records';

export interface ArchiveCardProps {
  archive: ArchiveDto;
  selected: boolean;
  onSelect: () => void;
  onOpen: () => void;
  onDelete: () => void;
}

/** One archive in the list: what it is, whose, how large, and its open and delete buttons. */
export function ArchiveCard({ archive, selected, onSelect, onOpen, onDelete }: ArchiveCardProps): JSX.Element {
  return (
    // The whole card selects for a pointer; for the keyboard its title is the button, so
    // that no control sits inside another.
    <div className={`app-panel flex cursor-pointer gap-3 p-4 ${selected ? 'ring-2 ring-ink-950/20' : ''}`} onClick={onSelect} data-testid="archive-card">
      <FileText size={20} className="mt-0.5 shrink-0 text-ink-500" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-semibold text-ink-950">
          <button
            type="button"
            className="max-w-full truncate rounded text-left"
            aria-current={selected ? 'true' : undefined}
            onClick={(event) => {
              event.stopPropagation();
              onSelect();
            }}
          >
            <RecordText text={archive.title} />
          </button>
        </p>
        <p className="truncate text-xs text-ink-500">
          {archive.person_name !== null ? <RecordText text={archive.person_name} /> : <span>未关联人物</span>}
          <span> · </span>
          {archive.file_name !== null ? <RecordText text={archive.file_name} /> : <span>Markdown</span>}
          <span> · </span>
          <span>{formatFileSize(archive.size_bytes)}</span>
        </p>
        {archive.notes !== null && <p className="mt-1 line-clamp-2 text-sm text-ink-600">{archive.notes}</p>}
      </div>
      <div className="flex shrink-0 items-start gap-1">
        {archive.stored_path !== null && (
          <button
            type="button"
            className="app-button-ghost text-xs"
            onClick={(event) => {
              event.stopPropagation();
              onOpen();
            }}
          >
            <ExternalLink size={13} aria-hidden="true" />
            {shownInPlace(archive.mime_type, archive.file_name) ? '打开' : '下载'}
          </button>
        )}
        <button
          type="button"
          className="app-button-ghost text-xs text-rose-700"
          onClick={(event) => {
            event.stopPropagation();
            onDelete();
          }}
        >
          <Trash2 size={13} aria-hidden="true" />
          删除
        </button>
      </div>
    </div>
  );
}
