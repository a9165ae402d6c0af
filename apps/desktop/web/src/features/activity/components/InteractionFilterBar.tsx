import { showBidiControls } from '../../../shell/ui/bidi';
import { INTERACTION_TYPES, type PersonSummary } from '../../../entities/records';
import type { InteractionFilters } from '../hooks/useInteractionFilters';
import { useOptionText } from '../hooks/useOptionText';
import { FilterSelect } from './FilterSelect';

export interface InteractionFilterBarProps {
  filters: InteractionFilters;
  people: readonly PersonSummary[];
}

/** The search, the person and the type to show, and the day when one is chosen. */
export function InteractionFilterBar({ filters, people }: InteractionFilterBarProps): JSX.Element {
  // Choices inside a select are not rewritten by the page translator: they are translated here.
  const optionText = useOptionText();
  const { search, setSearch, personFilter, setPersonFilter, typeFilter, setTypeFilter, day, clearDay } = filters;
  return (
    <>
      <div className="flex flex-wrap gap-2">
        <input
          type="search"
          className="app-input min-w-64 flex-1"
          placeholder="按标题搜索联系记录"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <select className="app-input" aria-label="人物" value={personFilter} onChange={(event) => setPersonFilter(event.target.value)}>
          <option value="">{optionText('全部人物')}</option>
          {people.map((person) => (
            <option key={person.id} value={String(person.id)}>
              {showBidiControls(person.name)}
            </option>
          ))}
          {personFilter !== '' && !people.some((person) => String(person.id) === personFilter) && <option value={personFilter}>#{personFilter}</option>}
        </select>
        <FilterSelect label="类型" value={typeFilter} onChange={setTypeFilter} allLabel="全部类型" choices={INTERACTION_TYPES} />
      </div>
      {day !== '' && (
        <div className="flex items-center gap-2 text-sm" data-testid="date-filter">
          <span className="rounded-full border border-moss-200 bg-moss-50 px-3 py-1 text-moss-700">
            <span>日期：</span>
            <span>{day}</span>
          </span>
          <button type="button" className="app-button-ghost !h-8 !px-2 text-xs" onClick={clearDay}>
            清除日期筛选
          </button>
        </div>
      )}
    </>
  );
}
