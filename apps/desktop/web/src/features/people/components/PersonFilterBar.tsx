import { useRef } from 'react';
import { Search, X } from 'lucide-react';
import type { OrganizationBrief, TagView } from '../../../entities/person';
import { Choice, RecordChoice } from '../../../shell/ui/Choice';
import type { PersonFilters } from '../hooks/usePersonList';

export interface PersonFilterBarProps {
  filters: PersonFilters;
  organizations: OrganizationBrief[];
  tags: TagView[];
  onChange: (changes: Partial<PersonFilters>) => void;
}

const IMPORTANCE_CHOICES = ['5', '4', '3', '2', '1'];

/** The search and the filters over the list of persons. */
export function PersonFilterBar({ filters, organizations, tags, onChange }: PersonFilterBarProps): JSX.Element {
  const searchRef = useRef<HTMLInputElement>(null);
  const recordFilter = (label: string, width: string, key: 'organizationId' | 'tagId', records: ReadonlyArray<{ id: number; name: string }>): JSX.Element => (
    <select aria-label={label} className={`app-input ${width}`} value={filters[key]} onChange={(event) => onChange({ [key]: event.target.value })}>
      <Choice value="">{label}</Choice>
      {records.map((record) => (
        <RecordChoice key={record.id} value={String(record.id)} text={record.name} />
      ))}
    </select>
  );
  return (
    <div className="flex flex-wrap items-center gap-2">
      <label className="relative flex min-w-[16rem] flex-1 items-center">
        <Search size={15} className="pointer-events-none absolute left-3 text-ink-400" aria-hidden="true" />
        <input
          ref={searchRef}
          type="text"
          className="app-input w-full !pl-9 !pr-9"
          placeholder="搜索姓名、昵称、手机、微信、邮箱、备注"
          value={filters.q}
          onChange={(event) => onChange({ q: event.target.value })}
        />
        {filters.q !== '' && (
          <button
            type="button"
            aria-label="清空搜索"
            title="清空搜索"
            className="absolute right-2 flex h-6 w-6 items-center justify-center rounded-full text-ink-500 hover:bg-paper-150"
            onClick={() => {
              onChange({ q: '' });
              searchRef.current?.focus();
            }}
          >
            <X size={14} aria-hidden="true" />
          </button>
        )}
      </label>
      {recordFilter('全部组织', 'w-40', 'organizationId', organizations)}
      <select aria-label="全部重要度" className="app-input w-36" value={filters.minImportance} onChange={(event) => onChange({ minImportance: event.target.value })}>
        <Choice value="">全部重要度</Choice>
        {IMPORTANCE_CHOICES.map((level) => (
          <Choice key={level} value={level}>
            {`重要度 ≥ ${level}`}
          </Choice>
        ))}
      </select>
      {recordFilter('全部标签', 'w-36', 'tagId', tags)}
      <input className="app-input w-32" placeholder="城市筛选" value={filters.city} onChange={(event) => onChange({ city: event.target.value })} />
    </div>
  );
}
