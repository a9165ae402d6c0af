import { ExternalLink, Loader2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { type ArchiveDto, shownInPlace } from '../../../entities/records';
import { ArchiveParseResult } from './ArchiveParseResult';

export interface ArchiveDetailProps {
  /** The chosen archive; none asks for a choice. */
  archive: ArchiveDto | null;
  busy: boolean;
  onParse: () => void;
  onApply: () => void;
  onOpen: (archive: ArchiveDto) => void;
}

/** The chosen archive in full: its parse, its text or how its file is shown, and the steps on it. */
export function ArchiveDetail({ archive, busy, onParse, onApply, onOpen }: ArchiveDetailProps): JSX.Element {
  return (
    <section className="app-panel space-y-4 self-start p-5" data-testid="archive-detail">
      {archive === null ? (
        <p className="text-sm text-ink-500">选择一个档案查看详情。</p>
      ) : (
        <>
          {/* A long title or file name breaks inside a word rather than widen the page. */}
          <div className="break-words">
            <h2 className="text-lg font-semibold text-ink-950">
              <RecordText text={archive.title} />
            </h2>
            <p className="text-xs text-ink-500">
              {archive.person_name !== null ? <RecordText text={archive.person_name} /> : <span>未关联人物</span>}
              <span> · </span>
              {archive.file_name !== null ? <RecordText text={archive.file_name} /> : <span>Markdown 档案</span>}
            </p>
          </div>
          <div className="flex flex-wrap gap-2">
            <button type="button" className="app-button-secondary" disabled={busy} onClick={onParse}>
              {busy && <Loader2 size={14} className="animate-spin" aria-hidden="true" />}
              {busy ? '解析中' : '解析档案'}
            </button>
            <button type="button" className="app-button-secondary" disabled={busy || archive.parse_status !== 'parsed'} onClick={onApply}>
              {busy ? '反写中' : '反写人物简介'}
            </button>
          </div>
          <ArchiveParseResult archive={archive} />
          {archive.notes !== null && <p className="whitespace-pre-wrap text-sm text-ink-700">{archive.notes}</p>}
          {archive.content_text !== null ? (
            <pre className="max-h-[520px] overflow-auto whitespace-pre-wrap break-words rounded-2xl bg-paper-100 p-4 font-mono text-sm text-ink-800">
              {archive.content_text}
            </pre>
          ) : (
            <p className="text-sm text-ink-500" data-testid="archive-file-hint">
              {shownInPlace(archive.mime_type, archive.file_name)
                ? '「打开文件」在应用内显示该文件。'
                : '该格式无法在应用内显示，「下载」会把它以原文件名保存到下载文件夹。'}
            </p>
          )}
          {archive.stored_path !== null && (
            <button type="button" className="app-button-secondary" onClick={() => onOpen(archive)}>
              <ExternalLink size={14} aria-hidden="true" />
              {shownInPlace(archive.mime_type, archive.file_name) ? '打开文件' : '下载'}
            </button>
          )}
        </>
      )}
    </section>
  );
}
