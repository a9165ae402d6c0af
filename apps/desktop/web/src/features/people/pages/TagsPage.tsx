import { useCallback, useEffect, useState } from 'react';
import { Plus, Search, Tag as TagIcon } from 'lucide-react';
import { Modal } from '../../../shell/ui/Modal';
import { DEFAULT_FAILURE_TEXT } from '../../../shell/ui/errorMessageOf';
import { createTag, deleteTag, listTags, updateTag } from '../api/directoryApi';
import type { ListPage, TagView } from '../api/directoryShapes';
import { EMPTY_TAG_FORM, tagFormOf, tagFormToPayload, type TagForm } from '../hooks/directoryForms';
import { useDebouncedLoad } from '../hooks/useDebouncedLoad';
import { TagDetail, deleteTagQuestion } from '../components/TagDetail';

const SEARCH_DELAY_MS = 160;

function pageErrorText(failure: unknown): string {
  return failure instanceof Error ? failure.message : DEFAULT_FAILURE_TEXT;
}

function searchTags(q: string): Promise<ListPage<TagView>> {
  return listTags({ q, limit: 300 });
}

export function TagsPage(): JSX.Element {
  const [search, setSearch] = useState('');
  const [reloadToken, setReloadToken] = useState(0);
  const listed = useDebouncedLoad(search, SEARCH_DELAY_MS, searchTags, reloadToken);
  const tags = listed.value?.items ?? [];
  const [openTagId, setOpenTagId] = useState<number | null>(null);
  const [editedTag, setEditedTag] = useState<TagView | null>(null);
  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState<TagForm>(EMPTY_TAG_FORM);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [deleteCandidate, setDeleteCandidate] = useState<TagView | null>(null);
  const [deleting, setDeleting] = useState(false);

  const reload = useCallback(() => setReloadToken((token) => token + 1), []);

  // Each answer of the list sets the error box: cleared by a success, filled by a failure.
  useEffect(() => {
    if (listed.failed) setError(pageErrorText(listed.failure));
  }, [listed.failed, listed.failure]);
  useEffect(() => {
    if (listed.value !== undefined) setError(null);
  }, [listed.value]);

  const closeForm = (): void => {
    setFormOpen(false);
    setEditedTag(null);
    setForm(EMPTY_TAG_FORM);
  };

  const openNew = (): void => {
    setEditedTag(null);
    setForm(EMPTY_TAG_FORM);
    setFormOpen(true);
  };

  const openEdit = (tag: TagView): void => {
    setEditedTag(tag);
    setForm(tagFormOf(tag));
    setFormOpen(true);
  };

  const save = async (): Promise<void> => {
    if (form.name.trim() === '') {
      setError('标签名称不能为空。');
      return;
    }
    setSaving(true);
    setError(null);
    try {
      if (editedTag !== null) await updateTag(editedTag.id, tagFormToPayload(form, true));
      else await createTag(tagFormToPayload(form, false));
      closeForm();
      reload();
    } catch (failure: unknown) {
      setError(pageErrorText(failure));
    } finally {
      setSaving(false);
    }
  };

  const confirmDelete = async (): Promise<void> => {
    if (deleteCandidate === null) return;
    setDeleting(true);
    setError(null);
    try {
      await deleteTag(deleteCandidate.id);
      reload();
      if (openTagId === deleteCandidate.id) setOpenTagId(null);
      setDeleteCandidate(null);
    } catch (failure: unknown) {
      setError(pageErrorText(failure));
    } finally {
      setDeleting(false);
    }
  };

  return (
    <div className="flex h-full flex-col gap-4" data-testid="tags-page">
      <header className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-ink-950">标签管理</h1>
        <button type="button" className="app-button-primary" onClick={openNew}>
          <Plus size={16} aria-hidden="true" />
          <span>新建标签</span>
        </button>
      </header>
      {error !== null && (
        <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-800">
          {error}
        </p>
      )}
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
                  <span className="truncate font-semibold text-ink-950">{tag.name}</span>
                </span>
                <span className="line-clamp-2 text-sm text-ink-500">{tag.description ?? '暂无描述。'}</span>
              </button>
              <div className="flex justify-end gap-2 px-4 pb-3">
                <button type="button" className="app-button-ghost" onClick={() => openEdit(tag)}>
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

      <Modal
        open={formOpen}
        title={editedTag === null ? '新建标签' : '编辑标签'}
        onClose={closeForm}
        maxWidthClassName="max-w-xl"
        footer={
          <div className="flex justify-end gap-2">
            <button type="button" className="app-button-secondary" onClick={closeForm}>
              取消
            </button>
            <button type="button" className="app-button-primary" disabled={saving} onClick={() => void save()}>
              保存
            </button>
          </div>
        }
      >
        <div className="flex flex-col gap-3">
          {error !== null && (
            <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-800">
              {error}
            </p>
          )}
          <input
            className="app-input"
            value={form.name}
            placeholder="标签名称"
            onChange={(event) => setForm({ ...form, name: event.target.value })}
          />
          <input
            type="color"
            aria-label="颜色"
            className="h-10 w-20 cursor-pointer rounded-lg border border-paper-200 bg-white p-1"
            value={form.color}
            onChange={(event) => setForm({ ...form, color: event.target.value })}
          />
          <textarea
            className="app-input !h-auto !py-2"
            rows={4}
            value={form.description}
            placeholder="描述"
            onChange={(event) => setForm({ ...form, description: event.target.value })}
          />
        </div>
      </Modal>

      <Modal
        open={deleteCandidate !== null}
        title="删除标签"
        description={deleteTagQuestion(deleteCandidate?.name ?? '')}
        onClose={() => setDeleteCandidate(null)}
        maxWidthClassName="max-w-md"
        footer={
          <div className="flex justify-end gap-2">
            <button type="button" className="app-button-secondary" onClick={() => setDeleteCandidate(null)}>
              取消
            </button>
            <button type="button" className="app-button-primary !bg-rose-600" disabled={deleting} onClick={() => void confirmDelete()}>
              {deleting ? '删除中' : '确认删除'}
            </button>
          </div>
        }
      />

      <TagDetail tagId={openTagId} open={openTagId !== null} onClose={() => setOpenTagId(null)} onRefreshGraph={reload} />
    </div>
  );
}
