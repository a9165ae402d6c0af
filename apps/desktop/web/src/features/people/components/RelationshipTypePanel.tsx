import { useEffect, useMemo, useState } from 'react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { RecordText } from '../../../shell/ui/RecordText';
import {
  createRelationshipType,
  deleteRelationshipType,
  updateRelationshipType,
  type RelationshipTypeView,
  nextSortOrder,
} from '../../../entities/person';
import { errorText } from '../../../shell/ui/errorText';

export interface RelationshipTypePanelProps {
  /** The types the people page loaded, in the order they came. */
  types: RelationshipTypeView[];
  /** Shows a write at once, before the list is read again. */
  onTypesChange?: (update: (types: RelationshipTypeView[]) => RelationshipTypeView[]) => void;
  saving: boolean;
  onSavingChange: (saving: boolean) => void;
  /** The people page's error banner; null clears it. */
  onError: (message: string | null) => void;
  /** After a write; the lists that show types follow it by themselves. */
  onReload?: () => void;
  /** The browser's question; replaced in tests. */
  confirm?: (question: string) => boolean;
  /** Told whether the name field holds typed text that is not saved, after each change. */
  onUnsavedChange?: (unsaved: boolean) => void;
}

const NEW_TYPE = { name: '' };

export function deleteTypeQuestion(name: string): string {
  return `删除关系类型「${name}」？已使用这个名称的历史关系不会被删除。`;
}

export function RelationshipTypePanel({
  types,
  onTypesChange,
  saving,
  onSavingChange,
  onError,
  onReload,
  confirm = (question) => window.confirm(question),
  onUnsavedChange,
}: RelationshipTypePanelProps): JSX.Element {
  const [editingId, setEditingId] = useState<number | null>(null);
  const edited = types.find((type) => type.id === editingId);
  // The name field is an edit of the chosen type (which may be renamed elsewhere meanwhile),
  // or the name of a new one.
  const source = useMemo(() => (editingId === null ? NEW_TYPE : { name: edited?.name ?? '' }), [editingId, edited?.name]);
  const session = useEditSession<{ name: string }>(source);
  const name = session.values?.name ?? '';
  const unsaved = session.edited.length > 0;
  useEffect(() => {
    onUnsavedChange?.(unsaved);
  }, [onUnsavedChange, unsaved]);
  useEffect(() => () => onUnsavedChange?.(false), [onUnsavedChange]);

  const startEditing = (type: RelationshipTypeView | null): void => {
    session.settle(type === null ? NEW_TYPE : { name: type.name });
    setEditingId(type?.id ?? null);
  };

  const save = async (): Promise<void> => {
    const trimmed = name.trim();
    if (trimmed === '') {
      onError('关系类型名称不能为空。');
      return;
    }
    if (editingId !== null && (session.payload() === null || trimmed === session.base?.name)) {
      onError(NOTHING_TO_SAVE);
      return;
    }
    onSavingChange(true);
    onError(null);
    try {
      if (editingId !== null) {
        const saved = await updateRelationshipType(editingId, { name: trimmed });
        onTypesChange?.((listed) => listed.map((type) => (type.id === editingId ? saved : type)));
      } else {
        const saved = await createRelationshipType({ name: trimmed, sort_order: nextSortOrder(types.length) });
        onTypesChange?.((listed) => [...listed, saved]);
      }
      startEditing(null);
      onReload?.();
    } catch (failure: unknown) {
      onError(errorText(failure));
    } finally {
      onSavingChange(false);
    }
  };

  const remove = async (type: RelationshipTypeView): Promise<void> => {
    if (!confirm(deleteTypeQuestion(type.name))) return;
    try {
      await deleteRelationshipType(type.id);
      onTypesChange?.((listed) => listed.filter((listedType) => listedType.id !== type.id));
      if (editingId === type.id) startEditing(null);
    } catch (failure: unknown) {
      onError(errorText(failure));
    }
  };

  return (
    <div className="flex flex-col gap-3" data-testid="relationship-type-panel">
      <div className="flex gap-2">
        <input
          className="app-input flex-1"
          value={name}
          placeholder="新建关系类型"
          onChange={(event) => session.set('name', event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void save();
          }}
        />
        <button type="button" className="app-button-primary shrink-0" disabled={saving} onClick={() => void save()}>
          {editingId !== null ? '保存类型' : '创建类型'}
        </button>
      </div>
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      {types.length === 0 ? (
        <p className="text-sm text-ink-500">还没有关系类型。</p>
      ) : (
        <ul className="flex flex-wrap gap-2">
          {types.map((type) => (
            <li
              key={type.id}
              className={`inline-flex items-center gap-1 rounded-full border px-3 py-1 text-sm ${
                editingId === type.id ? 'border-ink-950 bg-ink-950 text-white' : 'border-paper-200 bg-white text-ink-700'
              }`}
            >
              <button
                type="button"
                onClick={() => startEditing(type)}
              >
                <RecordText text={type.name} />
              </button>
              <button type="button" aria-label="删除" title="删除" className="px-0.5 opacity-60 hover:opacity-100" onClick={() => void remove(type)}>
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
