import { useEffect, useId, useState, type KeyboardEvent } from 'react';
import { LoaderCircle } from 'lucide-react';
import { openAddress } from '../navigation/openAddress';
import { RecordText } from '../ui/RecordText';
import { useDebouncedText } from '../search/useDebouncedText';
import { movedIndex, optionId, SEARCH_GROUP_LABELS, type SearchKind, type SearchMatch } from '../search/searchMatches';
import { useInteractionMatches, useOrganizationMatches, usePersonMatches, useTagMatches } from '../search/useSearchMatches';
import { SearchField } from './SearchField';

/** How long typing rests before the matches are asked for. */
export const SEARCH_DELAY_MS = 180;

export interface GlobalSearchProps {
  value: string;
  onChange: (text: string) => void;
}

interface MatchesState {
  matches: SearchMatch[];
  pending: boolean;
}

const NO_MATCHES: MatchesState = { matches: [], pending: true };

/**
 * The top bar's search: what is typed is looked up among persons, organizations, tags and
 * interactions, and the matches are listed under the field. Arrow keys move through them,
 * Enter or a click opens one (the first when none is highlighted), Escape closes the list.
 */
export function GlobalSearch({ value, onChange }: GlobalSearchProps): JSX.Element {
  const listId = useId();
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const [found, setFound] = useState<MatchesState>(NO_MATCHES);
  const q = useDebouncedText(value.trim(), SEARCH_DELAY_MS);
  const shown = open && value.trim() !== '' && q !== '';
  const matches = shown ? found.matches : [];
  const highlighted = active >= 0 && active < matches.length ? matches[active] : undefined;

  const openMatch = (match: SearchMatch): void => {
    setOpen(false);
    setActive(-1);
    onChange('');
    openAddress(match.address);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>): void => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      if (!shown) {
        setOpen(true);
        return;
      }
      event.preventDefault();
      setActive((current) => movedIndex(current, matches.length, event.key === 'ArrowDown' ? 1 : -1));
    } else if (event.key === 'Enter') {
      const chosen = highlighted ?? matches[0];
      if (chosen !== undefined) {
        event.preventDefault();
        openMatch(chosen);
      }
    } else if (event.key === 'Escape' && shown) {
      // The list closes first; the field keeps what was typed.
      event.stopPropagation();
      setOpen(false);
      setActive(-1);
    }
  };

  return (
    <div className="relative w-full">
      <SearchField
        value={value}
        onChange={(text) => {
          onChange(text);
          setOpen(true);
          setActive(-1);
        }}
        inputProps={{
          role: 'combobox',
          'aria-autocomplete': 'list',
          'aria-expanded': shown && matches.length > 0,
          'aria-controls': shown && matches.length > 0 ? listId : undefined,
          'aria-activedescendant': highlighted !== undefined ? optionId(highlighted) : undefined,
          onKeyDown,
          onFocus: () => setOpen(true),
          onBlur: () => {
            setOpen(false);
            setActive(-1);
          },
        }}
      />
      {shown && <SearchMatches q={q} listId={listId} active={active} onFound={setFound} onOpen={openMatch} />}
    </div>
  );
}

interface SearchMatchesProps {
  q: string;
  listId: string;
  active: number;
  onFound: (state: MatchesState) => void;
  onOpen: (match: SearchMatch) => void;
}

const KIND_ORDER: readonly SearchKind[] = ['person', 'organization', 'tag', 'interaction'];

/** The list under the field; it reads only while it is shown. */
function SearchMatches({ q, listId, active, onFound, onOpen }: SearchMatchesProps): JSX.Element {
  const reads = [usePersonMatches(q, true), useOrganizationMatches(q, true), useTagMatches(q, true), useInteractionMatches(q, true)];
  const pending = reads.some((read) => read.data === undefined && read.isPending);
  const failed = reads.every((read) => read.isError);
  const matches = reads.flatMap((read) => read.data ?? []);
  const signature = matches.map(optionId).join(' ');
  useEffect(() => {
    onFound({ matches, pending });
    // The list is handed up when what it holds changes, not on every render.
  }, [signature, pending, onFound]);

  if (matches.length === 0) {
    return (
      <div className="app-search-popup absolute left-0 right-0 top-full z-40 mt-1 rounded-xl border px-3 py-2 text-sm" role="status">
        {pending ? (
          <span className="flex items-center gap-2">
            <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />
            正在搜索…
          </span>
        ) : failed ? (
          '搜索失败，请稍后重试。'
        ) : (
          '没有匹配的结果。'
        )}
      </div>
    );
  }

  let position = 0;
  return (
    <div
      id={listId}
      role="listbox"
      aria-label="搜索结果"
      className="app-search-popup absolute left-0 right-0 top-full z-40 mt-1 max-h-[60vh] overflow-y-auto rounded-xl border p-1.5"
    >
      {KIND_ORDER.map((kind) => {
        const group = matches.filter((match) => match.kind === kind);
        if (group.length === 0) return null;
        const headingId = `${listId}-${kind}`;
        return (
          <div key={kind} role="group" aria-labelledby={headingId} className="py-1">
            <div id={headingId} role="presentation" className="app-search-group px-2 pb-1 text-xs font-semibold">
              {SEARCH_GROUP_LABELS[kind]}
            </div>
            {group.map((match) => {
              const index = position;
              position += 1;
              const selected = index === active;
              return (
                <div
                  key={optionId(match)}
                  id={optionId(match)}
                  role="option"
                  aria-selected={selected}
                  className={`app-search-option flex cursor-pointer flex-col rounded-lg px-2 py-1.5 text-sm ${selected ? 'is-active' : ''}`}
                  // The field keeps the focus while an option is pressed.
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => onOpen(match)}
                >
                  <RecordText text={match.label} className="truncate font-medium" />
                  {match.detail !== null && <RecordText text={match.detail} className="app-search-detail truncate text-xs" />}
                </div>
              );
            })}
          </div>
        );
      })}
    </div>
  );
}
