import { useMemo, useState } from 'react';
import { ExternalLink, FileText, Loader2, Plus, Search, Trash2, Upload } from 'lucide-react';
import { translateText } from '../../../shell/i18n/language';
import { Modal } from '../../../shell/ui/Modal';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import {
  useArchive,
  useArchivePreview,
  useArchives,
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
  ArchivePreviewView,
  archiveErrorText,
  formatFileSize,
  ARCHIVE_FILE_TYPES,
  useSettledText,
} from '../../../entities/records';
import { usePeopleChoices } from '../api/todayReads';
import { ArchiveParseResult } from '../components/ArchiveParseResult';
import { useOptionText } from '../hooks/useOptionText';

const SEARCH_PAUSE_MS = 160;
const NO_ARCHIVES: ArchiveDto[] = [];

interface PersonChoice {
  id: number;
  name: string;
}

/** The archive number an address asks for, or null. */
export function archiveNumberOf(search: string): number | null {
  const raw = new URLSearchParams(search).get('archive');
  if (raw === null || !/^[0-9]+$/.test(raw.trim())) return null;
  const number = Number(raw.trim());
  return Number.isSafeInteger(number) && number > 0 ? number : null;
}

export function archiveDeleteQuestion(title: string): string {
  return `删除档案「${title}」？本地复制文件也会删除。`;
}

function Banner({ message }: { message: string }): JSX.Element | null {
  if (message === '') return null;
  return <p className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">{message}</p>;
}

function PersonSelect({ people, value, onChange, empty }: { people: PersonChoice[]; value: string; onChange: (value: string) => void; empty: string }): JSX.Element {
  const optionText = useOptionText();
  return (
    <select className="app-input" aria-label={empty} value={value} onChange={(event) => onChange(event.target.value)}>
      <option value="">{optionText(empty)}</option>
      {people.map((person) => (
        <option key={person.id} value={String(person.id)}>
          {showBidiControls(person.name)}
        </option>
      ))}
    </select>
  );
}

export function ArchivesPage(): JSX.Element {
  const [search, setSearch] = useState('');
  const [personFilter, setPersonFilter] = useState('');
  const [selectedId, setSelectedId] = useState<number | null>(() => archiveNumberOf(window.location.search));
  const [message, setMessage] = useState('');
  const [report, setReport] = useState<{ applied: string[]; skipped: string[] } | null>(null);
  const [busy, setBusy] = useState(false);
  const [uploadOpen, setUploadOpen] = useState(false);
  const [textOpen, setTextOpen] = useState(false);
  const [formPerson, setFormPerson] = useState('');
  const [formTitle, setFormTitle] = useState('');
  const [formNotes, setFormNotes] = useState('');
  const [formText, setFormText] = useState('');
  const [formFile, setFormFile] = useState<File | null>(null);
  const [formError, setFormError] = useState('');
  const [openedId, setOpenedId] = useState<number | null>(null);
  const saved = useSavedDownload();
  const settledSearch = useSettledText(search, SEARCH_PAUSE_MS);
  const list = useArchives({ q: settledSearch, ...(personFilter !== '' ? { person_id: Number(personFilter) } : {}), limit: 100 });
  const peopleRead = usePeopleChoices();
  const selectedRead = useArchive(selectedId);
  const openedRead = useArchivePreview(openedId);
  const items = list.data?.items ?? NO_ARCHIVES;
  const people: PersonChoice[] = useMemo(() => (peopleRead.data?.items ?? []).map(({ id, name }) => ({ id, name })), [peopleRead.data]);
  const selected = selectedRead.data !== undefined && selectedRead.data.id === selectedId ? selectedRead.data : null;
  const opened = openedRead.data !== undefined && openedRead.data.archive_id === openedId ? openedRead.data : null;
  const openedTitle = items.find((archive) => archive.id === openedId)?.title ?? selected?.title ?? '';
  const readError = list.isError
    ? archiveErrorText(list.error)
    : selectedRead.isError && selected === null
      ? archiveErrorText(selectedRead.error)
      : openedRead.isError
        ? archiveErrorText(openedRead.error)
        : '';
  const shownMessage = message !== '' ? message : readError;

  const clearForm = (): void => {
    setFormError('');
    setFormPerson('');
    setFormTitle('');
    setFormNotes('');
    setFormText('');
    setFormFile(null);
  };

  const run = async (work: () => Promise<void>, report: (text: string) => void = setMessage): Promise<void> => {
    setBusy(true);
    try {
      await work();
    } catch (failure: unknown) {
      report(archiveErrorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const upload = async (): Promise<void> => {
    if (formPerson === '' || formFile === null) {
      setFormError('请选择人物和档案文件。');
      return;
    }
    await run(async () => {
      const saved = await uploadArchive({
        person_id: Number(formPerson),
        ...(formTitle.trim() !== '' ? { title: formTitle.trim() } : {}),
        ...(formNotes.trim() !== '' ? { notes: formNotes.trim() } : {}),
        file: formFile,
      });
      setSelectedId(saved.id);
      setUploadOpen(false);
      clearForm();
    }, setFormError);
  };

  const createText = async (): Promise<void> => {
    if (formPerson === '' || formTitle.trim() === '' || formText.trim() === '') {
      setFormError('请选择人物，并填写标题和正文。');
      return;
    }
    await run(async () => {
      const saved = await createTextArchive({ person_id: Number(formPerson), title: formTitle.trim(), content_text: formText });
      setSelectedId(saved.id);
      setTextOpen(false);
      clearForm();
    }, setFormError);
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

  /** Shows a file the window can show; hands any other to the download folder. */
  const open = (archive: ArchiveDto): void => {
    const source = attachmentUrl(archive.stored_path);
    if (source !== null && !shownInPlace(archive.mime_type, archive.file_name)) {
      setMessage('');
      saved.expect();
      downloadArchiveFile(source, archive.file_name).catch((failure: unknown) => setMessage(archiveErrorText(failure)));
      return;
    }
    setOpenedId(archive.id);
  };

  const select = (id: number): void => {
    setSelectedId(id);
    setReport(null);
  };

  const dialogFooter = (label: string, onSave: () => void): JSX.Element => (
    <div className="flex justify-end gap-2">
      <button
        type="button"
        className="app-button-secondary"
        onClick={() => {
          setUploadOpen(false);
          setTextOpen(false);
        }}
      >
        取消
      </button>
      <button type="button" className="app-button-primary" disabled={busy} onClick={onSave}>
        {label}
      </button>
    </div>
  );

  return (
    <div className="flex h-full flex-col gap-5" data-testid="archives-page">
      <header className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-ink-950">资料</h1>
        <div className="flex gap-2">
          <button
            type="button"
            className="app-button-primary"
            onClick={() => {
              clearForm();
              setUploadOpen(true);
            }}
          >
            <Upload size={15} aria-hidden="true" />
            上传档案
          </button>
          <button
            type="button"
            className="app-button-secondary"
            onClick={() => {
              clearForm();
              setTextOpen(true);
            }}
          >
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
        <PersonSelect people={people} value={personFilter} onChange={setPersonFilter} empty="全部人物" />
      </div>

      <div className="grid min-h-0 flex-1 gap-4 lg:grid-cols-[1fr_440px]">
        <div className="space-y-3">
          {items.map((archive) => (
            // The whole card selects for a pointer; for the keyboard its title is the button, so
            // that no control sits inside another.
            <div
              key={archive.id}
              className={`app-panel flex cursor-pointer gap-3 p-4 ${selected?.id === archive.id ? 'ring-2 ring-ink-950/20' : ''}`}
              onClick={() => select(archive.id)}
              data-testid="archive-card"
            >
              <FileText size={20} className="mt-0.5 shrink-0 text-ink-500" aria-hidden="true" />
              <div className="min-w-0 flex-1">
                <p className="truncate text-sm font-semibold text-ink-950">
                  <button
                    type="button"
                    className="max-w-full truncate rounded text-left"
                    aria-current={selected?.id === archive.id ? 'true' : undefined}
                    onClick={(event) => {
                      event.stopPropagation();
                      select(archive.id);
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
                      open(archive);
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
                    void remove(archive);
                  }}
                >
                  <Trash2 size={13} aria-hidden="true" />
                  删除
                </button>
              </div>
            </div>
          ))}
        </div>

        <section className="app-panel space-y-4 self-start p-5" data-testid="archive-detail">
          {selected === null ? (
            <p className="text-sm text-ink-500">选择一个档案查看详情。</p>
          ) : (
            <>
              <div>
                <h2 className="text-lg font-semibold text-ink-950">
                  <RecordText text={selected.title} />
                </h2>
                <p className="text-xs text-ink-500">
                  {selected.person_name !== null ? <RecordText text={selected.person_name} /> : <span>未关联人物</span>}
                  <span> · </span>
                  {selected.file_name !== null ? <RecordText text={selected.file_name} /> : <span>Markdown 档案</span>}
                </p>
              </div>
              <div className="flex flex-wrap gap-2">
                <button type="button" className="app-button-secondary" disabled={busy} onClick={() => void parse()}>
                  {busy && <Loader2 size={14} className="animate-spin" aria-hidden="true" />}
                  {busy ? '解析中' : '解析档案'}
                </button>
                <button type="button" className="app-button-secondary" disabled={busy || selected.parse_status !== 'parsed'} onClick={() => void apply()}>
                  {busy ? '反写中' : '反写人物简介'}
                </button>
              </div>
              <ArchiveParseResult archive={selected} />
              {selected.notes !== null && <p className="whitespace-pre-wrap text-sm text-ink-700">{selected.notes}</p>}
              {selected.content_text !== null ? (
                <pre className="max-h-[520px] overflow-auto whitespace-pre-wrap break-words rounded-2xl bg-paper-100 p-4 font-mono text-sm text-ink-800">
                  {selected.content_text}
                </pre>
              ) : (
                <p className="text-sm text-ink-500" data-testid="archive-file-hint">
                  {shownInPlace(selected.mime_type, selected.file_name)
                    ? '「打开文件」在应用内显示该文件。'
                    : '该格式无法在应用内显示，「下载」会把它以原文件名保存到下载文件夹。'}
                </p>
              )}
              {selected.stored_path !== null && (
                <button type="button" className="app-button-secondary" onClick={() => open(selected)}>
                  <ExternalLink size={14} aria-hidden="true" />
                  {shownInPlace(selected.mime_type, selected.file_name) ? '打开文件' : '下载'}
                </button>
              )}
            </>
          )}
        </section>
      </div>

      <Modal open={uploadOpen} title="上传档案" onClose={() => setUploadOpen(false)} maxWidthClassName="max-w-xl" footer={dialogFooter('上传', () => void upload())}>
        <div className="space-y-3">
          <Banner message={formError} />
          <PersonSelect people={people} value={formPerson} onChange={setFormPerson} empty="选择关联人物" />
          <input className="app-input w-full" value={formTitle} placeholder="标题，可留空使用文件名" onChange={(event) => setFormTitle(event.target.value)} />
          <input type="file" aria-label="档案文件" accept={ARCHIVE_FILE_TYPES} className="block w-full text-sm" onChange={(event) => setFormFile(event.target.files?.[0] ?? null)} />
          <textarea className="app-input h-auto w-full py-2" rows={3} value={formNotes} placeholder="备注" onChange={(event) => setFormNotes(event.target.value)} />
        </div>
      </Modal>
      <Modal open={textOpen} title="创建 Markdown 档案" onClose={() => setTextOpen(false)} maxWidthClassName="max-w-2xl" footer={dialogFooter('保存', () => void createText())}>
        <div className="space-y-3">
          <Banner message={formError} />
          <PersonSelect people={people} value={formPerson} onChange={setFormPerson} empty="选择关联人物" />
          <input className="app-input w-full" value={formTitle} placeholder="标题" onChange={(event) => setFormTitle(event.target.value)} />
          <textarea
            className="app-input h-auto w-full py-2 font-mono"
            rows={12}
            value={formText}
            placeholder="Markdown 正文"
            onChange={(event) => setFormText(event.target.value)}
          />
        </div>
      </Modal>
      <Modal
        open={opened !== null}
        title={showBidiControls(openedTitle) || '资料预览'}
        description={opened?.file_name != null ? showBidiControls(opened.file_name) : '应用内完整预览'}
        onClose={() => setOpenedId(null)}
        maxWidthClassName="max-w-[min(1180px,calc(100vw-32px))]"
      >
        <div style={{ height: 'max(520px, calc(100vh - 180px))' }} data-testid="archive-opened">
          {opened !== null && (
            <ArchivePreviewView
              preview={opened}
              fullHeight
              onDownload={() => {
                const source = attachmentUrl(opened.file_url);
                if (source === null) return;
                saved.expect();
                downloadArchiveFile(source, opened.file_name).catch((failure: unknown) => setMessage(archiveErrorText(failure)));
              }}
            />
          )}
        </div>
      </Modal>
    </div>
  );
}
