import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { Check, Search, X } from 'lucide-react';
import type { PersonSummary } from '../api/types';
import { listPersons } from '../api/personApi';
import { createDebouncedLoader } from '../hooks/debouncedLoader';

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

type LoadState = { kind: 'idle' } | { kind: 'loading' } | { kind: 'failed' } | { kind: 'done'; items: PersonSummary[] };

/** The ids after a click on one row. */
export function toggledSelection(selected: readonly number[], id: number, multiple: boolean): number[] {
  if (!multiple) return [id];
  return selected.includes(id) ? selected.filter((value) => value !== id) : [...selected, id];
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
  const [state, setState] = useState<LoadState>(searchOnly ? { kind: 'idle' } : { kind: 'loading' });
  const mounted = useRef(true);

  const loader = useMemo(
    () =>
      createDebouncedLoader(PICKER_DELAY_MS, (q: string) => listPersons({ q, limit: searchOnly ? 20 : 200 }), {
        onStart: () => {
          if (mounted.current) setState({ kind: 'loading' });
        },
        onResult: (page) => {
          if (mounted.current) setState({ kind: 'done', items: page.items });
        },
        onError: () => {
          if (mounted.current) setState({ kind: 'failed' });
        },
      }),
    [searchOnly],
  );

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      loader.cancel();
    };
  }, [loader]);

  useEffect(() => {
    if (searchOnly && text.trim() === '') {
      loader.cancel();
      setState({ kind: 'idle' });
      return;
    }
    loader.schedule(text);
  }, [text, searchOnly, loader]);

  const items = state.kind === 'done' ? state.items.filter((person) => !excludeIds.includes(person.id)) : [];
  const chips = items.filter((person) => selectedIds.includes(person.id));
  const choose = (id: number): void => onChange(toggledSelection(selectedIds, id, multiple));

  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={inputId} className="text-sm font-medium text-ink-700">
        {label}
        {required ? ' *' : ''}
      </label>
      {chips.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {chips.map((person) => (
            <span key={person.id} className="inline-flex items-center gap-1 rounded-full bg-moss-50 px-2.5 py-1 text-xs text-moss-700">
              {person.name}
              <button
                type="button"
                aria-label={`移除${person.name}`}
                className="rounded-full hover:bg-moss-100"
                onClick={() => onChange(selectedIds.filter((id) => id !== person.id))}
              >
                <X size={12} aria-hidden="true" />
              </button>
            </span>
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
        {state.kind === 'idle' && <p className="px-3 py-2 text-sm text-ink-500">输入姓名、职位或组织后搜索人物。</p>}
        {state.kind === 'loading' && <p className="px-3 py-2 text-sm text-ink-500">加载人物中</p>}
        {state.kind === 'failed' && <p className="px-3 py-2 text-sm text-rose-600">人物列表加载失败。</p>}
        {state.kind === 'done' && items.length === 0 && (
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
                <span className="block truncate font-medium text-ink-800">{person.name}</span>
                <span className="block truncate text-xs text-ink-500">
                  {person.title ?? '职位未填写'} · {person.organization?.name ?? '未关联组织'}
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
