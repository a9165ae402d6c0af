import { useState } from 'react';
import { Plus, Search, Upload } from 'lucide-react';
import { translateText } from '../../../shell/i18n/language';
import { errorText } from '../../../shell/ui/errorText';
import {
  applyArchiveToPerson,
  attachmentUrl,
  createTextArchive,
  deleteArchive,
  parseArchive,
  uploadArchive,
  type ArchiveDto,
  ApplyReport,
  downloadArchiveFile,
  shownInPlace,
  SavedDownloadNotice,
  useSavedDownload,
} from '../../../entities/records';
import { ArchiveCard } from '../components/ArchiveCard';
import { ArchiveDetail } from '../components/ArchiveDetail';
import { ArchiveTextDialog, ArchiveUploadDialog } from '../components/ArchiveFormDialogs';
import { ArchiveOpenedDialog } from '../components/ArchiveOpenedDialog';
import { ArchivePersonSelect } from '../components/ArchivePersonSelect';
import { useArchiveForm } from '../hooks/useArchiveForm';
import { useArchiveReads } from '../hooks/useArchiveReads';
import { recordNumberOf } from '../../../shell/navigation/recordNumberOf';

/** The archive number an address asks for, or null. */
export function archiveNumberOf(search: string): number | null {
  return recordNumberOf(search, 'archive');
}

export function archiveDeleteQuestion(title: string): string {
  return `删除档案「${title}」？本地复制文件也会删除。`;
}

function Banner({ message }: { message: string }): JSX.Element | null {
  if (message === '') return null;
  return <p className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">{message}</p>;
}

type FormDialogKind = 'upload' | 'text';

export function ArchivesPage(): JSX.Element {
  const [search, setSearch] = useState('');
  const [personFilter, setPersonFilter] = useState('');
  const [selectedId, setSelectedId] = useState<number | null>(() => archiveNumberOf(window.location.search));
  const [openedId, setOpenedId] = useState<number | null>(null);
  const [message, setMessage] = useState('');
  const [report, setReport] = useState<{ applied: string[]; skipped: string[] } | null>(null);
  const [busy, setBusy] = useState(false);
  const [dialog, setDialog] = useState<FormDialogKind | null>(null);
  const form = useArchiveForm();
  const saved = useSavedDownload();
  const { items, people, selected, opened, openedTitle, readError } = useArchiveReads({ search, personFilter, selectedId, openedId });
  const shownMessage = message !== '' ? message : readError;
  const fields = form.values;

  const run = async (work: () => Promise<void>, report: (text: string) => void = setMessage): Promise<void> => {
    setBusy(true);
    try {
      await work();
    } catch (failure: unknown) {
      report(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const openDialog = (kind: FormDialogKind): void => {
    form.clear();
    setDialog(kind);
  };

  const keep = async (send: (personId: number) => Promise<ArchiveDto>): Promise<void> => {
    await run(async () => {
      const kept = await send(Number(fields.person));
      setSelectedId(kept.id);
      setDialog(null);
      form.clear();
    }, form.setError);
  };

  const upload = async (): Promise<void> => {
    const file = fields.file;
    if (fields.person === '' || file === null) {
      form.setError('请选择人物和档案文件。');
      return;
    }
    await keep((personId) =>
      uploadArchive({
        person_id: personId,
        ...(fields.title.trim() !== '' ? { title: fields.title.trim() } : {}),
        ...(fields.notes.trim() !== '' ? { notes: fields.notes.trim() } : {}),
        file,
      }),
    );
  };

  const createText = async (): Promise<void> => {
    if (fields.person === '' || fields.title.trim() === '' || fields.text.trim() === '') {
      form.setError('请选择人物，并填写标题和正文。');
      return;
    }
    await keep((personId) => createTextArchive({ person_id: personId, title: fields.title.trim(), content_text: fields.text }));
  };

  const remove = async (archive: ArchiveDto): Promise<void> => {
    if (!window.confirm(translateText(archiveDeleteQuestion(archive.title)))) return;
    await run(async () => {
      await deleteArchive(archive.id);
      setSelectedId((current) => (current === archive.id ? null : current));
    });
  };

  const parse = async (): Promise<void> => {
    if (selected === null) return;
    await run(async () => {
      const parsed = await parseArchive(selected.id);
      setMessage(parsed.parse_status === 'failed' ? (parsed.parse_error ?? '档案解析失败。') : '');
    });
  };

  const apply = async (): Promise<void> => {
    if (selected === null) return;
    await run(async () => {
      const result = await applyArchiveToPerson(selected.id);
      setMessage('');
      setReport({ applied: result.applied_fields, skipped: result.skipped_fields });
    });
  };

  const download = (source: string, fileName: string | null): void => {
    saved.expect();
    downloadArchiveFile(source, fileName).catch((failure: unknown) => setMessage(errorText(failure)));
  };

  /** Shows a file the window can show; hands any other to the download folder. */
  const open = (archive: ArchiveDto): void => {
    const source = attachmentUrl(archive.stored_path);
    if (source !== null && !shownInPlace(archive.mime_type, archive.file_name)) {
      setMessage('');
      download(source, archive.file_name);
      return;
    }
    setOpenedId(archive.id);
  };

  const select = (id: number): void => {
    setSelectedId(id);
    setReport(null);
  };

  return (
    <div className="flex h-full flex-col gap-5" data-testid="archives-page">
      <header className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-ink-950">资料</h1>
        <div className="flex gap-2">
          <button type="button" className="app-button-primary" onClick={() => openDialog('upload')}>
            <Upload size={15} aria-hidden="true" />
            上传档案
          </button>
          <button type="button" className="app-button-secondary" onClick={() => openDialog('text')}>
            <Plus size={15} aria-hidden="true" />
            创建 Markdown
          </button>
        </div>
      </header>
      <Banner message={shownMessage} />
      <SavedDownloadNotice path={saved.path} onClose={saved.clear} />
      {report !== null && <ApplyReport applied={report.applied} skipped={report.skipped} />}
      <div className="flex flex-wrap items-center gap-3">
        <label className="relative min-w-[16rem] flex-1">
          <Search size={15} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-ink-400" aria-hidden="true" />
          <input className="app-input w-full !pl-9" value={search} placeholder="搜索档案" onChange={(event) => setSearch(event.target.value)} />
        </label>
        <ArchivePersonSelect people={people} value={personFilter} onChange={setPersonFilter} empty="全部人物" />
      </div>

      {/* The list's column never grows past the page for a long name: its cards cut it short. */}
      <div className="grid min-h-0 flex-1 grid-cols-1 gap-4 lg:grid-cols-[minmax(0,1fr)_440px]">
        <div className="space-y-3">
          {items.map((archive) => (
            <ArchiveCard
              key={archive.id}
              archive={archive}
              selected={selected?.id === archive.id}
              onSelect={() => select(archive.id)}
              onOpen={() => open(archive)}
              onDelete={() => void remove(archive)}
            />
          ))}
        </div>
        <ArchiveDetail archive={selected} busy={busy} onParse={() => void parse()} onApply={() => void apply()} onOpen={open} />
      </div>

      <ArchiveUploadDialog
        open={dialog === 'upload'}
        people={people}
        form={form}
        busy={busy}
        onSubmit={() => void upload()}
        onClose={() => setDialog(null)}
      />
      <ArchiveTextDialog open={dialog === 'text'} people={people} form={form} busy={busy} onSubmit={() => void createText()} onClose={() => setDialog(null)} />
      <ArchiveOpenedDialog
        preview={opened}
        title={openedTitle}
        onClose={() => setOpenedId(null)}
        onDownload={(preview) => {
          const source = attachmentUrl(preview.file_url);
          if (source !== null) download(source, preview.file_name);
        }}
      />
    </div>
  );
}
