import { useEffect, useId, useRef, useState } from 'react';
import { Check, Search, X } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { usePerson, usePersonsList } from '../api/peopleReads';
import type { PersonSummary } from '../api/types';
import { useDebouncedValue } from '../hooks/useDebouncedValue';

export interface PersonPickerProps {
  label: string;
  selectedIds: readonly number[];
  onChange: (ids: number[]) => void;
  multiple?: boolean;
  excludeIds?: readonly number[];
  required?: boolean;
  allowQuickCreate?: boolean;
  searchOnly?: boolean;
}

export const PICKER_DELAY_MS = 180;

/** The ids after a click on one row. */
export function toggledSelection(selected: readonly number[], id: number, multiple: boolean): number[] {
  if (!multiple) return [id];
  return selected.includes(id) ? selected.filter((value) => value !== id) : [...selected, id];
}

/**
 * The chip of one chosen person. Its name comes from the rows seen; a person chosen before
 * (or no longer among the rows) is read by id, so every chosen person keeps a chip until it
 * is removed and nobody is chosen out of sight.
 */
function SelectedChip({ id, known, onRemove }: { id: number; known: PersonSummary | undefined; onRemove: () => void }): JSX.Element {
  const read = usePerson(known === undefined ? id : null);
  const name = known?.name ?? read.data?.name ?? (read.isError ? `#${id}` : '…');
  return (
    <span className="inline-flex items-center gap-1 rounded-full bg-moss-50 px-2.5 py-1 text-xs text-moss-700">
      <RecordText text={name} />
      <button type="button" aria-label={`移除${showBidiControls(name)}`} className="rounded-full hover:bg-moss-100" onClick={onRemove}>
        <X size={12} aria-hidden="true" />
      </button>
    </span>
  );
}

export function PersonPicker({
  label,
  selectedIds,
  onChange,
  multiple = false,
  excludeIds = [],
  required = false,
  allowQuickCreate = false,
  searchOnly = false,
}: PersonPickerProps): JSX.Element {
  const inputId = useId();
  const [text, setText] = useState('');
  const searched = useDebouncedValue(text, PICKER_DELAY_MS);
  const idle = searchOnly && text.trim() === '';
  const read = usePersonsList({ q: searched, limit: searchOnly ? 20 : 200 }, !(searchOnly && searched.trim() === ''));
  // Every person seen in the rows, so that a chosen one keeps its name after a new search.
  const seen = useRef(new Map<number, PersonSummary>());
  useEffect(() => {
    for (const person of read.data?.items ?? []) seen.current.set(person.id, person);
  }, [read.data]);

  const waiting = !idle && (text !== searched || read.isPending || (read.isFetching && read.isPlaceholderData));
  const state = idle ? 'idle' : waiting ? 'loading' : read.isError ? 'failed' : 'done';
  const items = state === 'done' ? (read.data?.items ?? []).filter((person) => !excludeIds.includes(person.id)) : [];
  const choose = (id: number): void => onChange(toggledSelection(selectedIds, id, multiple));

  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={inputId} className="text-sm font-medium text-ink-700">
        {label}
        {required ? ' *' : ''}
      </label>
      {selectedIds.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {selectedIds.map((id) => (
            <SelectedChip
              key={id}
              id={id}
              known={(read.data?.items ?? []).find((person) => person.id === id) ?? seen.current.get(id)}
              onRemove={() => onChange(selectedIds.filter((selected) => selected !== id))}
            />
          ))}
        </div>
      )}
      <div className="relative">
        <Search size={14} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-ink-400" aria-hidden="true" />
        <input
          id={inputId}
          type="text"
          className="app-input w-full !pl-8"
          placeholder="搜索人物姓名、职位或组织"
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
      </div>
      <div className="max-h-56 overflow-y-auto rounded-xl border border-paper-200 bg-white/60">
        {state === 'idle' && <p className="px-3 py-2 text-sm text-ink-500">输入姓名、职位或组织后搜索人物。</p>}
        {state === 'loading' && <p className="px-3 py-2 text-sm text-ink-500">加载人物中</p>}
        {state === 'failed' && <p className="px-3 py-2 text-sm text-rose-600">人物列表加载失败。</p>}
        {state === 'done' && items.length === 0 && (
          <p className="px-3 py-2 text-sm text-ink-500">{allowQuickCreate ? '没有匹配人物，可先到人物页快速新增。' : '没有匹配人物。'}</p>
        )}
        {items.map((person) => {
          const selected = selectedIds.includes(person.id);
          return (
            <button
              key={person.id}
              type="button"
              aria-pressed={selected}
              className={`flex w-full items-center justify-between gap-2 border-b border-paper-150 px-3 py-2 text-left text-sm last:border-b-0 hover:bg-paper-100 ${
                selected ? 'bg-moss-50' : ''
              }`}
              onClick={() => choose(person.id)}
            >
              <span className="min-w-0">
                <span className="block truncate font-medium text-ink-800">
                  <RecordText text={person.name} />
                </span>
                <span className="block truncate text-xs text-ink-500">
                  {person.title !== null ? <RecordText text={person.title} /> : '职位未填写'}
                  {' · '}
                  {person.organization !== null ? <RecordText text={person.organization.name} /> : '未关联组织'}
                </span>
              </span>
              {selected && (
                <span className="inline-flex shrink-0 items-center gap-1 text-xs text-moss-700">
                  <Check size={12} aria-hidden="true" />
                  已选
                </span>
              )}
            </button>
          );
        })}
      </div>
      {allowQuickCreate && <p className="text-xs text-ink-400">快速新增人物入口预留在人物页。</p>}
    </div>
  );
}
