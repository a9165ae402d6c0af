import { useState } from 'react';
import { errorText } from '../../../shell/ui/errorText';
import { useArchive, useArchivePreview } from '../api/archiveReads';
import { applyArchiveToPerson, attachmentUrl, createTextArchive, deleteArchive, parseArchive, uploadArchive } from '../api/archivesApi';
import { usePerson } from '../api/personReads';
import { ARCHIVE_FILE_UNREADABLE, downloadArchiveFile } from './archiveFiles';
import type { ArchiveRow, ArchiveSelection } from './archiveRows';
import { archiveSuggestionRows } from './archiveTexts';
import { useSavedDownload } from './SavedDownloadNotice';
import { useArchiveDraft } from './useArchiveDraft';
import { useArchiveTicks } from './useArchiveTicks';

/**
 * The archives panel of a person: which archive is selected and what of it has been read, the
 * draft of a new one, and the steps that upload, parse, apply, download and delete.
 * `onRefresh` reloads the person profile that lists the archives.
 */
export function usePersonArchives(personId: number, archives: readonly ArchiveRow[], onRefresh: () => Promise<void> | void) {
  const [chosenId, setChosenId] = useState<number | null>(archives[0]?.id ?? null);
  const draft = useArchiveDraft();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState<{ applied: string[]; skipped: string[] } | null>(null);
  const [pendingDelete, setPendingDelete] = useState<ArchiveSelection | null>(null);
  const [deleteError, setDeleteError] = useState('');
  const saved = useSavedDownload();

  // The selection stays while its archive is listed; else the first one is selected.
  const selectedId = chosenId !== null && archives.some((row) => row.id === chosenId) ? chosenId : (archives[0]?.id ?? null);
  const row = archives.find((entry) => entry.id === selectedId) ?? null;
  const archiveRead = useArchive(selectedId);
  const previewRead = useArchivePreview(selectedId);
  const personRead = usePerson(personId);
  const archive = archiveRead.data !== undefined && archiveRead.data.id === selectedId ? archiveRead.data : null;
  const selected: ArchiveSelection | null = row === null ? null : { ...row, ...(archive ?? {}) };
  const preview = previewRead.data !== undefined && previewRead.data.archive_id === selectedId ? previewRead.data : null;
  const previewError = previewRead.isError ? errorText(previewRead.error, '档案预览失败。') : '';
  const rows = archiveSuggestionRows(archive, personRead.data ?? null);
  const ticks = useArchiveTicks(selectedId, rows);

  const select = (id: number): void => {
    setChosenId(id);
    setNotice(null);
  };

  const refreshStep = async (): Promise<void> => {
    await onRefresh();
    draft.reset();
  };

  const run = async (work: () => Promise<void>, fallback: string): Promise<void> => {
    setBusy(true);
    setError('');
    try {
      await work();
    } catch (failure: unknown) {
      setError(errorText(failure, fallback));
    } finally {
      setBusy(false);
    }
  };

  /** Stores a new archive from the draft; `close` puts its dialog away once it is saved. */
  const saveUpload = async (close: () => void): Promise<void> => {
    const { file, title, notes } = draft;
    if (file === null) {
      setError('请选择档案文件。');
      return;
    }
    await run(async () => {
      const stored = await uploadArchive({
        person_id: personId,
        ...(title.trim() !== '' ? { title: title.trim() } : {}),
        ...(notes.trim() !== '' ? { notes: notes.trim() } : {}),
        file,
      });
      setChosenId(stored.id);
      close();
      await refreshStep();
    }, '上传档案失败。');
  };

  const saveText = async (close: () => void): Promise<void> => {
    const { title, text, notes } = draft;
    if (title.trim() === '' || text.trim() === '') {
      setError('请填写标题和正文。');
      return;
    }
    await run(async () => {
      const stored = await createTextArchive({ person_id: personId, title: title.trim(), content_text: text, notes: notes.trim() === '' ? null : notes.trim() });
      setChosenId(stored.id);
      close();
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
    if (ticks.checked.length === 0) {
      setError('请选择要应用的字段。');
      return;
    }
    await run(async () => {
      const result = await applyArchiveToPerson(selected.id, { selected_fields: ticks.checked, overwrite: ticks.overwriting });
      setNotice({ applied: result.applied_fields, skipped: result.skipped_fields });
      await onRefresh();
    }, '应用识别结果失败。');
  };

  const askDelete = (target: ArchiveSelection): void => {
    setDeleteError('');
    setPendingDelete(target);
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
      setDeleteError(errorText(failure, '删除档案失败。'));
    } finally {
      setBusy(false);
    }
  };

  const download = (): void => {
    const source = attachmentUrl(preview?.file_url);
    if (source === null) return;
    setError('');
    saved.expect();
    downloadArchiveFile(source, preview?.file_name).catch((failure: unknown) => setError(errorText(failure, ARCHIVE_FILE_UNREADABLE)));
  };

  return {
    draft,
    busy,
    error,
    clearError: () => setError(''),
    previewError,
    notice,
    saved,
    selected,
    preview,
    rows,
    ticks,
    pendingDelete,
    deleteError,
    select,
    saveUpload,
    saveText,
    parse,
    apply,
    askDelete,
    cancelDelete: () => setPendingDelete(null),
    confirmDelete,
    download,
  };
}
