import { useMemo, useState } from 'react';
import { Plus, Search, Tag as TagIcon } from 'lucide-react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { RecordText } from '../../../shell/ui/RecordText';
import { errorText } from '../../../shell/ui/errorText';
import {
  createTag,
  deleteTag,
  updateTag,
  useTagsList,
  type TagView,
  EMPTY_TAG_FORM,
  tagFormChanges,
  tagFormOf,
  tagFormToPayload,
  type TagForm,
  useDebouncedValue,
} from '../../../entities/person';
import { TagDetail, deleteTagQuestion } from '../../../entities/details';
import { tidyRecordAddress } from '../../../shell/navigation/openAddress';
import { useAddressRecord } from '../../../shell/navigation/useAddressRecord';

const SEARCH_DELAY_MS = 160;

type Message = { text: string; tone: 'error' | 'info' };

interface TagFormDialogProps {
  /** The tag as the list holds it now; null for a new tag. */
  edited: TagView | null;
  editing: boolean;
  onClose: () => void;
}

/**
 * The tag form of one opening. Editing, it follows the tag as the list reads it again, and a
 * save sends only the fields the person changed.
 */
function TagFormDialog({ edited, editing, onClose }: TagFormDialogProps): JSX.Element {
  const source = useMemo(() => (editing ? (edited === null ? undefined : tagFormOf(edited)) : EMPTY_TAG_FORM), [editing, edited]);
  const session = useEditSession<TagForm>(source);
  const form = session.values ?? EMPTY_TAG_FORM;
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);

  const set = (key: keyof TagForm, value: string): void => {
    setMessage(null);
    session.set(key, value);
  };

  const save = async (): Promise<void> => {
    if (!session.ready) return;
    if (form.name.trim() === '') {
      setMessage({ text: '标签名称不能为空。', tone: 'error' });
      return;
    }
    setSaving(true);
    setMessage(null);
    try {
      if (editing) {
        if (edited === null) {
          setMessage({ text: '标签详情加载失败。', tone: 'error' });
          return;
        }
        const changes = session.payload();
        if (changes === null) {
          setMessage({ text: NOTHING_TO_SAVE, tone: 'info' });
          return;
        }
        await updateTag(edited.id, tagFormChanges(changes, edited.name));
      } else {
        await createTag(tagFormToPayload(form, false));
      }
      onClose();
    } catch (failure: unknown) {
      setMessage({ text: errorText(failure), tone: 'error' });
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormDialog
      open
      title={editing ? '编辑标签' : '新建标签'}
      onClose={onClose}
      onSubmit={() => void save()}
      submitLabel="保存"
      busy={saving}
      submitDisabled={!session.ready}
      unsaved={session.edited.length > 0}
      maxWidthClassName="max-w-xl"
      bodyClassName="flex flex-col gap-3"
    >
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      <FormMessage text={message?.text} tone={message?.tone} />
      <input className="app-input" value={form.name} placeholder="标签名称" onChange={(event) => set('name', event.target.value)} />
      <input
        type="color"
        aria-label="颜色"
        className="h-10 w-20 cursor-pointer rounded-lg border border-paper-200 bg-white p-1"
        value={form.color}
        onChange={(event) => set('color', event.target.value)}
      />
      <textarea
        className="app-input !h-auto !py-2"
        rows={4}
        value={form.description}
        placeholder="描述"
        onChange={(event) => set('description', event.target.value)}
      />
    </FormDialog>
  );
}

export function TagsPage(): JSX.Element {
  const [search, setSearch] = useState('');
  const query = useDebouncedValue({ q: search, limit: 300 }, SEARCH_DELAY_MS);
  const listed = useTagsList(query);
  const tags = listed.data?.items ?? [];
  const listError = listed.isError ? errorText(listed.error) : null;
  const [openTagId, setOpenTagId] = useState<number | null>(null);
  // The address names a tag to show (the top bar's search opens one so).
  useAddressRecord('/tags', 'tag', setOpenTagId);
  const closeTag = (): void => {
    setOpenTagId(null);
    tidyRecordAddress('/tags', 'tag');
  };
  // The form of one opening: a new tag, or the tag with this id as the list holds it.
  const [formTarget, setFormTarget] = useState<{ opening: number; tagId: number | null } | null>(null);
  const [openings, setOpenings] = useState(0);
  const [deleteCandidate, setDeleteCandidate] = useState<TagView | null>(null);
  const [deleting, setDeleting] = useState(false);
  const [deleteError, setDeleteError] = useState<string | null>(null);

  const openForm = (tagId: number | null): void => {
    setOpenings((count) => count + 1);
    setFormTarget({ opening: openings + 1, tagId });
  };
  const editedTag = formTarget?.tagId === null || formTarget === null ? null : (tags.find((tag) => tag.id === formTarget.tagId) ?? null);

  const closeDelete = (): void => {
    setDeleteCandidate(null);
    setDeleteError(null);
  };

  const confirmDelete = async (): Promise<void> => {
    if (deleteCandidate === null) return;
    setDeleting(true);
    setDeleteError(null);
    try {
      await deleteTag(deleteCandidate.id);
      if (openTagId === deleteCandidate.id) setOpenTagId(null);
      setDeleteCandidate(null);
    } catch (failure: unknown) {
      setDeleteError(errorText(failure));
    } finally {
      setDeleting(false);
    }
  };

  return (
    <div className="flex h-full flex-col gap-4" data-testid="tags-page">
      <header className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-ink-950">标签管理</h1>
        <button type="button" className="app-button-primary" onClick={() => openForm(null)}>
          <Plus size={16} aria-hidden="true" />
          <span>新建标签</span>
        </button>
      </header>
      <FormMessage text={listError} />
      <div className="app-panel flex items-center gap-2 rounded-2xl border border-paper-200 px-3 py-2">
        <Search size={16} className="shrink-0 text-ink-400" aria-hidden="true" />
        <input
          className="w-full bg-transparent text-sm outline-none"
          value={search}
          placeholder="搜索标签"
          onChange={(event) => setSearch(event.target.value)}
        />
      </div>
      {tags.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-2xl border border-dashed border-paper-200 py-12 text-sm text-ink-500">
          <TagIcon size={22} aria-hidden="true" />
          <span>暂无标签。</span>
        </div>
      ) : (
        <ul className="grid gap-3 md:grid-cols-2 xl:grid-cols-3">
          {tags.map((tag) => (
            <li key={tag.id} className="app-panel flex flex-col rounded-2xl border border-paper-200" data-testid="tag-card">
              <button
                type="button"
                className="flex flex-1 flex-col gap-1.5 rounded-t-2xl px-4 pb-2 pt-4 text-left transition-colors hover:bg-paper-50"
                onClick={() => setOpenTagId(tag.id)}
              >
                <span className="flex items-center gap-2">
                  <span className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: tag.color }} aria-hidden="true" />
                  <span className="truncate font-semibold text-ink-950">
                    <RecordText text={tag.name} />
                  </span>
                </span>
                <span className="line-clamp-2 text-sm text-ink-500">{tag.description !== null ? <RecordText text={tag.description} /> : '暂无描述。'}</span>
              </button>
              <div className="flex justify-end gap-2 px-4 pb-3">
                <button type="button" className="app-button-ghost" onClick={() => openForm(tag.id)}>
                  编辑
                </button>
                <button type="button" className="app-button-ghost !text-rose-700" onClick={() => setDeleteCandidate(tag)}>
                  删除
                </button>
              </div>
            </li>
          ))}
        </ul>
      )}

      {formTarget !== null && (
        <TagFormDialog key={formTarget.opening} edited={editedTag} editing={formTarget.tagId !== null} onClose={() => setFormTarget(null)} />
      )}

      <FormDialog
        open={deleteCandidate !== null}
        title="删除标签"
        description={deleteTagQuestion(deleteCandidate?.name ?? '')}
        onClose={closeDelete}
        onSubmit={() => void confirmDelete()}
        submitLabel="确认删除"
        busyLabel="删除中"
        busy={deleting}
        tone="danger"
        error={deleteError}
        maxWidthClassName="max-w-md"
      />

      <TagDetail tagId={openTagId} open={openTagId !== null} onClose={closeTag} />
    </div>
  );
}
