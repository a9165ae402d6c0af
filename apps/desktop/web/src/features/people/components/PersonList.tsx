import { UserPlus } from 'lucide-react';
import type { PersonSummary } from '../../../entities/person';
import { PersonRow } from './PersonRow';

export interface PersonListProps {
  items: PersonSummary[];
  loading: boolean;
  /** The list is filtered: an empty one says nothing matches, not that there is no one yet. */
  filtered: boolean;
  /** The person whose detail is open. */
  openId: number | null;
  isSelected: (id: number) => boolean;
  onOpen: (id: number) => void;
  onToggleSelect: (id: number) => void;
  onEdit: (id: number) => void;
  onDelete: (person: PersonSummary) => void;
  onAddPerson: () => void;
}

/** The rows of the page, or what stands in their place while they load or when there are none. */
export function PersonList({ items, loading, filtered, openId, isSelected, onOpen, onToggleSelect, onEdit, onDelete, onAddPerson }: PersonListProps): JSX.Element {
  return (
    <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto pb-2" data-testid="person-list">
      {loading && items.length === 0 && <p className="py-6 text-center text-sm text-ink-500">正在加载人物</p>}
      {!loading && items.length === 0 && (
        <div className="flex flex-col items-center gap-3 py-12 text-sm text-ink-500">
          {filtered ? (
            <p>没有符合条件的人物</p>
          ) : (
            <>
              <p>还没有人物</p>
              <button type="button" className="app-button-primary inline-flex h-9 items-center gap-1.5 px-3 text-sm" onClick={onAddPerson}>
                <UserPlus size={14} aria-hidden="true" />
                添加人物
              </button>
            </>
          )}
        </div>
      )}
      {items.map((person) => (
        <PersonRow
          key={person.id}
          person={person}
          open={openId === person.id}
          selected={isSelected(person.id)}
          onOpen={() => onOpen(person.id)}
          onToggleSelect={() => onToggleSelect(person.id)}
          onEdit={() => onEdit(person.id)}
          onDelete={() => onDelete(person)}
        />
      ))}
    </div>
  );
}
