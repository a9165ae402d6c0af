import { useState } from 'react';
import { Check, X } from 'lucide-react';
import { useProjects } from '../api/projectReads';
import type { ProjectView } from '../api/nativeShapes';
import { projectStatusLabel } from './projectLabels';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { toggledSelection, useDebouncedValue } from '../../person';

export interface ProjectPickerProps {
  label: string;
  /** Project numbers. */
  selectedIds: number[];
  onChange: (ids: number[]) => void;
  multiple?: boolean;
  required?: boolean;
}

const SEARCH_PAUSE_MS = 180;
const NO_PROJECTS: ProjectView[] = [];

/** The next selection after a click on a row: as for any picker. */
export const toggledProjectSelection = toggledSelection;

export function ProjectPicker({ label, selectedIds, onChange, multiple = false, required = false }: ProjectPickerProps): JSX.Element {
  const [search, setSearch] = useState('');
  const settledSearch = useDebouncedValue(search, SEARCH_PAUSE_MS);
  const read = useProjects({ q: settledSearch, limit: 200 });
  const projects = read.data?.items ?? NO_PROJECTS;
  // Still typing, or the answer for what was typed has not come: the list is loading.
  const loading = read.isPending || search !== settledSearch || read.isPlaceholderData;
  const error = read.isError ? '项目列表加载失败。' : '';

  const chips = projects.filter((project) => selectedIds.includes(project.id));

  let listBody: JSX.Element | JSX.Element[];
  if (loading) listBody = <p className="px-3 py-3 text-sm text-ink-500">加载项目中</p>;
  else if (error !== '') listBody = <p className="px-3 py-3 text-sm text-rose-700">{error}</p>;
  else if (projects.length === 0) listBody = <p className="px-3 py-3 text-sm text-ink-500">暂无匹配项目。</p>;
  else
    listBody = projects.map((project) => {
      const selected = selectedIds.includes(project.id);
      return (
        <button
          key={project.id}
          type="button"
          aria-pressed={selected}
          className={`flex w-full items-center justify-between gap-3 px-3 py-2 text-left transition-colors hover:bg-paper-100 ${
            selected ? 'bg-violet-50' : ''
          }`}
          onClick={() => onChange(toggledProjectSelection(selectedIds, project.id, multiple))}
        >
          <span className="min-w-0">
            <RecordText className="block truncate text-sm font-medium text-ink-950" text={project.name} />
            <span className="block truncate text-xs text-ink-500">
              <span>{project.category ?? '未分类'}</span>
              <span> · </span>
              <span>{projectStatusLabel(project.status)}</span>
            </span>
          </span>
          {selected && (
            <span className="inline-flex shrink-0 items-center gap-1 text-xs font-medium text-violet-700">
              <Check size={12} aria-hidden="true" />
              已选
            </span>
          )}
        </button>
      );
    });

  return (
    <div className="space-y-2">
      <span className="block text-sm font-medium text-ink-700">
        {label}
        {required && ' *'}
      </span>
      {chips.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {chips.map((project) => (
            <span key={project.id} className="inline-flex items-center gap-1 rounded-full bg-violet-100 px-2.5 py-1 text-xs font-medium text-violet-800">
              <RecordText text={project.name} />
              <button
                type="button"
                aria-label={`移除${showBidiControls(project.name)}`}
                className="rounded-full p-0.5 hover:bg-violet-200"
                onClick={() => onChange(selectedIds.filter((id) => id !== project.id))}
              >
                <X size={12} aria-hidden="true" />
              </button>
            </span>
          ))}
        </div>
      )}
      <input className="app-input w-full" value={search} placeholder="搜索项目 / 机会" onChange={(event) => setSearch(event.target.value)} />
      <div className="max-h-48 overflow-y-auto rounded-xl border border-paper-200 bg-white/80">{listBody}</div>
    </div>
  );
}
