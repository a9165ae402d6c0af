import type { ReactNode } from 'react';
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

/** A button on the card that does its own step, not the card's selection as well. */
interface CardActionProps {
  className: string;
  /** The card's own button marks the chosen card. */
  current?: boolean;
  onClick: () => void;
  children: ReactNode;
}

function CardAction({ className, current, onClick, children }: CardActionProps): JSX.Element {
  return (
    <button
      type="button"
      className={className}
      aria-current={current === true ? 'true' : undefined}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
    >
      {children}
    </button>
  );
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
          <CardAction className="max-w-full truncate rounded text-left" current={selected} onClick={onSelect}>
            <RecordText text={archive.title} titled />
          </CardAction>
        </p>
        <p className="truncate text-xs text-ink-500">
          {archive.person_name !== null ? <RecordText text={archive.person_name} /> : <span>未关联人物</span>}
          <span> · </span>
          {archive.file_name !== null ? <RecordText text={archive.file_name} titled /> : <span>Markdown</span>}
          <span> · </span>
          <span>{formatFileSize(archive.size_bytes)}</span>
        </p>
        {archive.notes !== null && <p className="mt-1 line-clamp-2 text-sm text-ink-600">{archive.notes}</p>}
      </div>
      <div className="flex shrink-0 items-start gap-1">
        {archive.stored_path !== null && (
          <CardAction className="app-button-ghost text-xs" onClick={onOpen}>
            <ExternalLink size={13} aria-hidden="true" />
            {shownInPlace(archive.mime_type, archive.file_name) ? '打开' : '下载'}
          </CardAction>
        )}
        <CardAction className="app-button-ghost text-xs text-rose-700" onClick={onDelete}>
          <Trash2 size={13} aria-hidden="true" />
          删除
        </CardAction>
      </div>
    </div>
  );
}
