import { useState } from 'react';
import { FileText, Upload } from 'lucide-react';
import { FileField } from '../../../shell/ui/FileField';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { Modal } from '../../../shell/ui/Modal';
import { ApplyReport } from './ApplyReport';
import { ArchiveBrowser } from './ArchiveBrowser';
import { ArchiveFormDialog } from './ArchiveFormDialog';
import { ArchivePreviewView } from './ArchivePreviewView';
import type { ArchiveRow } from './archiveRows';
import { ArchiveSuggestions } from './ArchiveSuggestions';
import { archiveStatusText } from './archiveTexts';
import { DeleteArchiveDialog } from './DeleteArchiveDialog';
import { SavedDownloadNotice } from './SavedDownloadNotice';
import { usePersonArchives } from './usePersonArchives';

export const ARCHIVE_FILE_TYPES = '.pdf,.doc,.docx,.md,.markdown,.txt,.rtf';

export interface PersonArchivePanelProps {
  personId: number;
  archives: readonly ArchiveRow[];
  /** Reloads the person profile; resolves when done. */
  onRefresh: () => Promise<void> | void;
}

export function PersonArchivePanel({ personId, archives, onRefresh }: PersonArchivePanelProps): JSX.Element {
  const panel = usePersonArchives(personId, archives, onRefresh);
  const { draft, selected, preview, busy, error } = panel;
  const [uploadOpen, setUploadOpen] = useState(false);
  const [textOpen, setTextOpen] = useState(false);
  const [largeOpen, setLargeOpen] = useState(false);
  const openDialog = (open: (on: boolean) => void): void => {
    panel.clearError();
    open(true);
  };
  const status =
    selected !== null
      ? archiveStatusText({ parse_status: selected.parse_status ?? null, applied_at: selected.applied_at ?? null }, panel.rows.length > 0)
      : '选择资料后可识别人物信息。';
  const typed = [draft.title, draft.notes, draft.text].some((text) => text !== '');
  const draftFields = { busy, error, titleValue: draft.title, notesValue: draft.notes, onTitle: draft.setTitle, onNotes: draft.setNotes, unsaved: typed };
  // A dialog closed without saving lets its draft go: the next one starts empty.
  const closeDialog = (close: (on: boolean) => void): void => {
    draft.reset();
    close(false);
  };

  return (
    <section className="space-y-4 rounded-3xl border border-paper-200 bg-white p-5" data-testid="person-archive-panel">
      <header className="flex items-center justify-between gap-3">
        <h3 className="flex items-center gap-2 text-sm font-semibold text-ink-950">
          <FileText size={15} aria-hidden="true" />
          人物资料
        </h3>
        <div className="flex gap-2">
          <button type="button" className="app-button-secondary" onClick={() => openDialog(setUploadOpen)}>
            <Upload size={14} aria-hidden="true" />
            上传
          </button>
          <button type="button" className="app-button-secondary" onClick={() => openDialog(setTextOpen)}>
            Markdown
          </button>
        </div>
      </header>
      <FormMessage text={error !== '' ? error : panel.previewError} />
      <SavedDownloadNotice path={panel.saved.path} onClose={panel.saved.clear} />
      {panel.notice !== null && <ApplyReport applied={panel.notice.applied} skipped={panel.notice.skipped} />}

      <ArchiveSuggestions
        status={status}
        rows={panel.rows}
        ticks={panel.ticks}
        parseError={selected?.parse_error ?? null}
        canParse={selected !== null}
        busy={busy}
        onParse={() => void panel.parse()}
        onApply={() => void panel.apply()}
      />

      <ArchiveBrowser
        archives={archives}
        selected={selected}
        preview={preview}
        busy={busy}
        onSelect={panel.select}
        onEnlarge={() => setLargeOpen(true)}
        onDelete={panel.askDelete}
        onDownload={panel.download}
      />

      <ArchiveFormDialog {...draftFields} open={uploadOpen} title="上传资料" onClose={() => closeDialog(setUploadOpen)} onSave={() => void panel.saveUpload(() => setUploadOpen(false))}>
        <FileField label="档案文件" accept={ARCHIVE_FILE_TYPES} file={draft.file} inputRef={draft.fileInput} onChange={draft.setFile} />
      </ArchiveFormDialog>
      <ArchiveFormDialog {...draftFields} open={textOpen} title="创建 Markdown 资料" onClose={() => closeDialog(setTextOpen)} onSave={() => void panel.saveText(() => setTextOpen(false))}>
        <textarea
          className="app-input h-auto w-full py-2 font-mono"
          rows={10}
          value={draft.text}
          placeholder="Markdown 正文"
          onChange={(event) => draft.setText(event.target.value)}
        />
      </ArchiveFormDialog>

      <DeleteArchiveDialog
        title={panel.pendingDelete?.title ?? null}
        busy={busy}
        error={panel.deleteError}
        onClose={panel.cancelDelete}
        onConfirm={() => void panel.confirmDelete()}
      />

      <Modal
        open={largeOpen && preview !== null}
        title={selected?.title || '资料预览'}
        description={preview?.file_name ?? '应用内完整预览'}
        onClose={() => setLargeOpen(false)}
        maxWidthClassName="max-w-[min(1180px,calc(100vw-32px))]"
      >
        <div style={{ height: 'max(520px, calc(100vh - 180px))' }}>{preview !== null && <ArchivePreviewView preview={preview} fullHeight onDownload={panel.download} />}</div>
      </Modal>
    </section>
  );
}
