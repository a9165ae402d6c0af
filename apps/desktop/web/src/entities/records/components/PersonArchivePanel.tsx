import { useRef, useState, type ReactNode } from 'react';
import { FileText, Loader2, Maximize2, Trash2, Upload } from 'lucide-react';
import { Modal } from '../../../shell/ui/Modal';
import { useArchive, useArchivePreview } from '../api/archiveReads';
import { applyArchiveToPerson, attachmentUrl, createTextArchive, deleteArchive, parseArchive, uploadArchive } from '../api/archivesApi';
import type { ArchiveDto } from '../api/nativeShapes';
import { usePerson } from '../api/personReads';
import { RecordText } from '../../../shell/ui/RecordText';
import { ARCHIVE_FILE_UNREADABLE, downloadArchiveFile } from './archiveFiles';
import { ApplyReport } from './ApplyReport';
import { SavedDownloadNotice, useSavedDownload } from './SavedDownloadNotice';
import { ArchivePreviewView } from './ArchivePreviewView';
import { archiveStatusText, archiveSuggestionRows } from './archiveTexts';

const NO_KEYS: ReadonlySet<string> = new Set();

export const ARCHIVE_FILE_TYPES = '.pdf,.doc,.docx,.md,.markdown,.txt,.rtf';

/** A row of a person profile's archives. */
export interface ArchiveRow {
  id: number;
  title: string;
  archive_type: string;
}

export interface PersonArchivePanelProps {
  personId: number;
  archives: readonly ArchiveRow[];
  /** Reloads the person profile; resolves when done. */
  onRefresh: () => Promise<void> | void;
}

type Selection = ArchiveRow & Partial<ArchiveDto>;

function messageOf(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message !== '' ? failure.message : fallback;
}

/** The line under an archive's title in the list: its file name, or what kind it is. */
export function archiveKindText(archive: Selection): string {
  if (archive.file_name !== undefined && archive.file_name !== null && archive.file_name !== '') return archive.file_name;
  return archive.archive_type === 'file' ? '文件档案' : 'Markdown 档案';
}

export interface ArchiveFormDialogProps {
  open: boolean;
  title: string;
  busy: boolean;
  titleValue: string;
  notesValue: string;
  onTitle: (value: string) => void;
  onNotes: (value: string) => void;
  onClose: () => void;
  onSave: () => void;
  error?: string;
  children: ReactNode;
}

export function ArchiveFormDialog({ open, title, busy, titleValue, notesValue, onTitle, onNotes, onClose, onSave, error, children }: ArchiveFormDialogProps): JSX.Element {
  return (
    <Modal
      open={open}
      title={title}
      onClose={onClose}
      maxWidthClassName="max-w-xl"
      zIndexClassName="z-[60]"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary" onClick={onClose}>
            取消
          </button>
          <button type="button" className="app-button-primary" disabled={busy} onClick={onSave}>
            保存
          </button>
        </div>
      }
    >
      <div className="space-y-3">
        {error !== undefined && error !== '' && (
          <p role="alert" className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">
            {error}
          </p>
        )}
        <input className="app-input w-full" value={titleValue} placeholder="标题" onChange={(event) => onTitle(event.target.value)} />
        {children}
        <textarea className="app-input h-auto w-full py-2" rows={3} value={notesValue} placeholder="备注" onChange={(event) => onNotes(event.target.value)} />
      </div>
    </Modal>
  );
}

export function PersonArchivePanel({ personId, archives, onRefresh }: PersonArchivePanelProps): JSX.Element {
  const [chosenId, setChosenId] = useState<number | null>(archives[0]?.id ?? null);
  // The ticks the person took off, per archive: whatever answer arrives late (the person, the
  // archive, a refresh), what the person unticked stays unticked and the rest stays ticked.
  const [unticked, setUnticked] = useState<{ archiveId: number | null; keys: ReadonlySet<string> }>({ archiveId: null, keys: new Set() });
  const [overwrite, setOverwrite] = useState<{ archiveId: number | null; on: boolean }>({ archiveId: null, on: false });
  const [title, setTitle] = useState('');
  const [notes, setNotes] = useState('');
  const [text, setText] = useState('');
  const [file, setFile] = useState<File | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState<{ applied: string[]; skipped: string[] } | null>(null);
  const [pendingDelete, setPendingDelete] = useState<Selection | null>(null);
  const [deleteError, setDeleteError] = useState('');
  const [uploadOpen, setUploadOpen] = useState(false);
  const [textOpen, setTextOpen] = useState(false);
  const [largeOpen, setLargeOpen] = useState(false);
  const saved = useSavedDownload();

  // The selection stays while its archive is listed; else the first one is selected.
  const selectedId = chosenId !== null && archives.some((row) => row.id === chosenId) ? chosenId : (archives[0]?.id ?? null);
  const row = archives.find((entry) => entry.id === selectedId) ?? null;
  const archiveRead = useArchive(selectedId);
  const previewRead = useArchivePreview(selectedId);
  const personRead = usePerson(personId);
  const archive = archiveRead.data !== undefined && archiveRead.data.id === selectedId ? archiveRead.data : null;
  const selected: Selection | null = row === null ? null : { ...row, ...(archive ?? {}) };
  const preview = previewRead.data !== undefined && previewRead.data.archive_id === selectedId ? previewRead.data : null;
  const person = personRead.data ?? null;
  const previewError = previewRead.isError ? messageOf(previewRead.error, '档案预览失败。') : '';

  const rows = archiveSuggestionRows(archive, person);
  const removed = unticked.archiveId === selectedId ? unticked.keys : NO_KEYS;
  const checked = rows.map((entry) => entry.key).filter((key) => key !== 'tags' && !removed.has(key));
  const overwriting = overwrite.archiveId === selectedId && overwrite.on;

  const select = (id: number): void => {
    setChosenId(id);
    setNotice(null);
  };

  const refreshStep = async (): Promise<void> => {
    await onRefresh();
    setTitle('');
    setNotes('');
    setText('');
    setFile(null);
    if (fileInput.current !== null) fileInput.current.value = '';
  };

  const run = async (work: () => Promise<void>, fallback: string): Promise<void> => {
    setBusy(true);
    setError('');
    try {
      await work();
    } catch (failure: unknown) {
      setError(messageOf(failure, fallback));
    } finally {
      setBusy(false);
    }
  };

  const saveUpload = async (): Promise<void> => {
    if (file === null) {
      setError('请选择档案文件。');
      return;
    }
    await run(async () => {
      const saved = await uploadArchive({
        person_id: personId,
        ...(title.trim() !== '' ? { title: title.trim() } : {}),
        ...(notes.trim() !== '' ? { notes: notes.trim() } : {}),
        file,
      });
      setChosenId(saved.id);
      setUploadOpen(false);
      await refreshStep();
    }, '上传档案失败。');
  };

  const saveText = async (): Promise<void> => {
    if (title.trim() === '' || text.trim() === '') {
      setError('请填写标题和正文。');
      return;
    }
    await run(async () => {
      const saved = await createTextArchive({
        person_id: personId,
        title: title.trim(),
        content_text: text,
        notes: notes.trim() === '' ? null : notes.trim(),
      });
      setChosenId(saved.id);
      setTextOpen(false);
      await refreshStep();
    }, '保存档案失败。');
  };

  const parse = async (): Promise<void> => {
    if (selected === null) return;
    await run(async () => {
      await parseArchive(selected.id);
      await onRefresh();
    }, '档案解析失败。');
  };

  const apply = async (): Promise<void> => {
    if (selected === null) return;
    if (checked.length === 0) {
      setError('请选择要应用的字段。');
      return;
    }
    await run(async () => {
      const result = await applyArchiveToPerson(selected.id, { selected_fields: checked, overwrite: overwriting });
      setNotice({ applied: result.applied_fields, skipped: result.skipped_fields });
      await onRefresh();
    }, '应用识别结果失败。');
  };

  const confirmDelete = async (): Promise<void> => {
    if (pendingDelete === null || busy) return;
    setBusy(true);
    setDeleteError('');
    try {
      await deleteArchive(pendingDelete.id);
      if (selectedId === pendingDelete.id) setChosenId(null);
      setPendingDelete(null);
      await refreshStep();
    } catch (failure: unknown) {
      setDeleteError(messageOf(failure, '删除档案失败。'));
    } finally {
      setBusy(false);
    }
  };

  const toggle = (key: string): void =>
    setUnticked((current) => {
      const keys = new Set(current.archiveId === selectedId ? current.keys : NO_KEYS);
      if (keys.has(key)) keys.delete(key);
      else keys.add(key);
      return { archiveId: selectedId, keys };
    });

  const download = (): void => {
    const source = attachmentUrl(preview?.file_url);
    if (source === null) return;
    setError('');
    saved.expect();
    downloadArchiveFile(source, preview?.file_name).catch((failure: unknown) => setError(messageOf(failure, ARCHIVE_FILE_UNREADABLE)));
  };

  return (
    <section className="space-y-4 rounded-3xl border border-paper-200 bg-white p-5" data-testid="person-archive-panel">
      <header className="flex items-center justify-between gap-3">
        <h3 className="flex items-center gap-2 text-sm font-semibold text-ink-950">
          <FileText size={15} aria-hidden="true" />
          人物资料
        </h3>
        <div className="flex gap-2">
          <button
            type="button"
            className="app-button-secondary"
            onClick={() => {
              setError('');
              setUploadOpen(true);
            }}
          >
            <Upload size={14} aria-hidden="true" />
            上传
          </button>
          <button
            type="button"
            className="app-button-secondary"
            onClick={() => {
              setError('');
              setTextOpen(true);
            }}
          >
            Markdown
          </button>
        </div>
      </header>
      {error !== '' && <p className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">{error}</p>}
      {previewError !== '' && error === '' && <p className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">{previewError}</p>}
      <SavedDownloadNotice path={saved.path} onClose={saved.clear} />
      {notice !== null && <ApplyReport applied={notice.applied} skipped={notice.skipped} />}

      <div className="space-y-3 rounded-2xl border border-paper-200 bg-paper-50 p-4">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div>
            <p className="text-sm font-semibold text-ink-950">智能识别</p>
            <p className="text-xs text-ink-500">{selected !== null
                ? archiveStatusText({ parse_status: selected.parse_status ?? null, applied_at: selected.applied_at ?? null }, rows.length > 0)
                : '选择资料后可识别人物信息。'}</p>
          </div>
          <div className="flex gap-2">
            <button type="button" className="app-button-secondary" disabled={selected === null || busy} onClick={() => void parse()}>
              {busy && <Loader2 size={14} className="animate-spin" aria-hidden="true" />}
              解析
            </button>
            <button type="button" className="app-button-primary" disabled={selected === null || busy || rows.length === 0} onClick={() => void apply()}>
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
                        checked={checked.includes(row.key)}
                        disabled={row.key === 'tags'}
                        onChange={() => toggle(row.key)}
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
              <input type="checkbox" checked={overwriting} onChange={(event) => setOverwrite({ archiveId: selectedId, on: event.target.checked })} />
              覆盖已有字段
            </label>
          </>
        ) : (
          selected?.parse_error !== undefined &&
          selected.parse_error !== null && <p className="text-sm text-rose-700">{selected.parse_error}</p>
        )}
      </div>

      <div className="grid gap-4 md:grid-cols-[14rem_1fr]">
        <div className="space-y-2">
          {archives.length === 0 ? (
            <p className="text-sm text-ink-500">暂无人物资料。</p>
          ) : (
            archives.map((entry) => {
              const shown: Selection = selected?.id === entry.id ? selected : entry;
              const active = selected?.id === entry.id;
              return (
                <button
                  key={entry.id}
                  type="button"
                  className={`block w-full rounded-2xl px-3 py-2 text-left ${active ? 'bg-ink-950 text-white' : 'bg-paper-100 text-ink-950'}`}
                  onClick={() => select(entry.id)}
                >
                  <RecordText className="block truncate text-sm font-medium" text={entry.title} />
                  <RecordText className={`block truncate text-xs ${active ? '' : 'text-ink-500'}`} text={archiveKindText(shown)} />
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
                  <button type="button" className="app-button-ghost text-xs" onClick={() => setLargeOpen(true)}>
                    <Maximize2 size={13} aria-hidden="true" />
                    大屏
                  </button>
                  <button
                    type="button"
                    className="app-button-ghost text-xs text-rose-700"
                    disabled={busy}
                    onClick={() => {
                      setDeleteError('');
                      setPendingDelete(selected);
                    }}
                  >
                    <Trash2 size={13} aria-hidden="true" />
                    删除
                  </button>
                </div>
              </div>
              <ArchivePreviewView preview={preview} onDownload={download} />
            </div>
          ) : (
            <p className="text-sm text-ink-500">选择资料查看内容。</p>
          )}
        </div>
      </div>

      <ArchiveFormDialog
        open={uploadOpen}
        title="上传资料"
        busy={busy}
        titleValue={title}
        notesValue={notes}
        onTitle={setTitle}
        onNotes={setNotes}
        onClose={() => setUploadOpen(false)}
        onSave={() => void saveUpload()}
        error={error}
      >
        <input
          ref={fileInput}
          type="file"
          aria-label="档案文件"
          accept={ARCHIVE_FILE_TYPES}
          className="block w-full text-sm"
          onChange={(event) => setFile(event.target.files?.[0] ?? null)}
        />
      </ArchiveFormDialog>
      <ArchiveFormDialog
        open={textOpen}
        title="创建 Markdown 资料"
        busy={busy}
        titleValue={title}
        notesValue={notes}
        onTitle={setTitle}
        onNotes={setNotes}
        onClose={() => setTextOpen(false)}
        onSave={() => void saveText()}
        error={error}
      >
        <textarea
          className="app-input h-auto w-full py-2 font-mono"
          rows={10}
          value={text}
          placeholder="Markdown 正文"
          onChange={(event) => setText(event.target.value)}
        />
      </ArchiveFormDialog>

      <Modal
        open={pendingDelete !== null}
        title="删除人物资料"
        description="本地保存的附件文件也会被删除，此操作无法撤销。"
        onClose={() => {
          if (!busy) setPendingDelete(null);
        }}
        maxWidthClassName="max-w-md"
        zIndexClassName="z-[65]"
        footer={
          <div className="flex justify-end gap-2">
            <button type="button" className="app-button-secondary" disabled={busy} onClick={() => setPendingDelete(null)}>
              取消
            </button>
            <button type="button" className="app-button-primary !bg-rose-600" disabled={busy} onClick={() => void confirmDelete()}>
              {busy ? (
                <>
                  <Loader2 size={14} className="animate-spin" aria-hidden="true" />
                  正在删除
                </>
              ) : (
                '确认删除'
              )}
            </button>
          </div>
        }
      >
        <p className="text-sm text-ink-700">
          <span>确定删除“</span>
          <span>{pendingDelete?.title ?? ''}</span>
          <span>”吗？</span>
        </p>
        {deleteError !== '' && (
          <p role="alert" className="mt-3 rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">
            {deleteError}
          </p>
        )}
      </Modal>

      <Modal
        open={largeOpen && preview !== null}
        title={selected?.title || '资料预览'}
        description={preview?.file_name ?? '应用内完整预览'}
        onClose={() => setLargeOpen(false)}
        maxWidthClassName="max-w-[min(1180px,calc(100vw-32px))]"
      >
        <div style={{ height: 'max(520px, calc(100vh - 180px))' }}>{preview !== null && <ArchivePreviewView preview={preview} fullHeight onDownload={download} />}</div>
      </Modal>
    </section>
  );
}
