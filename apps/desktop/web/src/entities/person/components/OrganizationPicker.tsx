import { useState } from 'react';
import { Building2, Loader2, Search, X } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { useOrganizationsList } from '../api/peopleReads';
import { useDebouncedValue } from '../hooks/useDebouncedValue';
import { toggledSelection } from './PersonPicker';

export interface OrganizationPickerProps {
  label: string;
  selectedIds: number[];
  onChange: (ids: number[]) => void;
  multiple?: boolean;
  required?: boolean;
}

const SEARCH_DELAY_MS = 180;

export function OrganizationPicker({ label, selectedIds, onChange, multiple = false, required = false }: OrganizationPickerProps): JSX.Element {
  const [search, setSearch] = useState('');
  const searched = useDebouncedValue(search, SEARCH_DELAY_MS);
  const read = useOrganizationsList({ q: searched, limit: 200 });
  const listed = {
    loading: search !== searched || read.isPending || (read.isFetching && read.isPlaceholderData),
    failed: read.isError,
  };
  const organizations = listed.failed ? [] : (read.data?.items ?? []);
  const chips = organizations.filter((organization) => selectedIds.includes(organization.id));

  const choose = (id: number): void => onChange(toggledSelection(selectedIds, id, multiple));

  let listBody: JSX.Element;
  if (listed.loading) {
    listBody = (
      <p className="flex items-center gap-2 px-3 py-2 text-sm text-ink-500">
        <Loader2 size={14} className="animate-spin" aria-hidden="true" />
        <span>加载组织中</span>
      </p>
    );
  } else if (listed.failed) {
    listBody = <p className="px-3 py-2 text-sm text-rose-700">组织列表加载失败。</p>;
  } else if (organizations.length === 0) {
    listBody = <p className="px-3 py-2 text-sm text-ink-500">没有匹配组织，可先到人物页或组织入口创建。</p>;
  } else {
    listBody = (
      <ul>
        {organizations.map((organization) => {
          const selected = selectedIds.includes(organization.id);
          return (
            <li key={organization.id}>
              <button
                type="button"
                aria-pressed={selected}
                className={`flex w-full items-start gap-2 px-3 py-2 text-left text-sm transition-colors ${
                  selected ? 'bg-ink-950 text-white' : 'hover:bg-paper-100'
                }`}
                onClick={() => choose(organization.id)}
              >
                <Building2 size={15} className="mt-0.5 shrink-0" aria-hidden="true" />
                <span className="min-w-0">
                  <span className="block truncate font-medium">
                    <RecordText text={organization.name} />
                  </span>
                  <span className={`block truncate text-xs ${selected ? '' : 'text-ink-500'}`}>
                    <span>{organization.type !== null ? <RecordText text={organization.type} /> : '类型未填写'}</span>
                    <span> · </span>
                    <span>{organization.region !== null ? <RecordText text={organization.region} /> : '地区未填写'}</span>
                  </span>
                </span>
              </button>
            </li>
          );
        })}
      </ul>
    );
  }

  return (
    <div className="flex flex-col gap-2" data-testid="organization-picker">
      <span className="text-sm font-medium text-ink-700">
        {label}
        {required ? ' *' : ''}
      </span>
      {chips.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {chips.map((organization) => (
            <span key={organization.id} className="inline-flex items-center gap-1 rounded-full bg-paper-150 px-2.5 py-0.5 text-xs text-ink-700">
              <RecordText text={organization.name} />
              <button
                type="button"
                aria-label={`移除${showBidiControls(organization.name)}`}
                className="opacity-70 hover:opacity-100"
                onClick={() => onChange(selectedIds.filter((id) => id !== organization.id))}
              >
                <X size={12} aria-hidden="true" />
              </button>
            </span>
          ))}
        </div>
      )}
      <label className="relative block">
        <Search size={14} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-ink-400" aria-hidden="true" />
        <input
          className="app-input w-full !pl-8"
          value={search}
          placeholder="搜索组织名称、类型或地区"
          onChange={(event) => setSearch(event.target.value)}
        />
      </label>
      <div className="max-h-[11rem] overflow-y-auto rounded-xl border border-paper-200">{listBody}</div>
    </div>
  );
}
