import { useEffect, useState } from 'react';
import { callCommand } from '../../../shell/bridge';

interface Option {
  id: number;
  name: string;
}

async function loadOrganizations(): Promise<Option[]> {
  const page = await callCommand('list_organizations', '/api/organizations', undefined, { query: { limit: 200 } });
  return page.items.map(({ id, name }) => ({ id, name }));
}

export interface OrganizationChoiceProps {
  label: string;
  value: number[];
  onChange: (ids: number[]) => void;
  multiple?: boolean;
}

/** A plain chooser of organizations by name. */
export function OrganizationChoice({ label, value, onChange, multiple = false }: OrganizationChoiceProps): JSX.Element {
  const [options, setOptions] = useState<Option[]>([]);
  useEffect(() => {
    let live = true;
    loadOrganizations().then(
      (loaded) => {
        if (live) setOptions(loaded);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  if (!multiple) {
    return (
      <label className="block">
        <span className="mb-1.5 block text-sm font-medium text-ink-700">{label}</span>
        <select
          className="app-input w-full"
          data-organization-choice
          value={value[0] === undefined ? '' : String(value[0])}
          onChange={(event) => onChange(event.target.value === '' ? [] : [Number(event.target.value)])}
        >
          <option value="">—</option>
          {options.map((option) => (
            <option key={option.id} value={String(option.id)}>
              {option.name}
            </option>
          ))}
        </select>
      </label>
    );
  }
  const chosen = new Set(value);
  return (
    <fieldset className="block">
      <legend className="mb-1.5 block text-sm font-medium text-ink-700">{label}</legend>
      <div className="flex max-h-36 flex-wrap gap-1.5 overflow-y-auto" data-organization-choice>
        {options.map((option) => {
          const on = chosen.has(option.id);
          return (
            <button
              key={option.id}
              type="button"
              aria-pressed={on}
              className={`rounded-full border px-2.5 py-1 text-xs ${on ? 'border-moss-600 bg-moss-50 text-moss-700' : 'border-paper-200 text-ink-600'}`}
              onClick={() => onChange(on ? value.filter((id) => id !== option.id) : [...value, option.id])}
            >
              {option.name}
            </button>
          );
        })}
        {/* Chosen records the list does not hold (beyond the first 200) stay chosen. */}
        {value
          .filter((id) => !options.some((option) => option.id === id))
          .map((id) => (
            <span key={id} className="rounded-full border border-moss-600 bg-moss-50 px-2.5 py-1 text-xs text-moss-700">
              #{id}
            </span>
          ))}
      </div>
    </fieldset>
  );
}
