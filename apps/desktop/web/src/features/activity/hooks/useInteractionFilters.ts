import { useEffect, useMemo, useState } from 'react';
import { INTERACTIONS_FILTER_EVENT } from '../../../entities/details';
import { useDebouncedValue } from '../../../entities/person';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { personFilterOf } from './timeline';
import { tidyAddress } from '../../../shell/navigation/openAddress';

declare global {
  interface WindowEventMap {
    'quillory:interactions-filter': CustomEvent<{ personId?: unknown }>;
  }
}

const SEARCH_PAUSE_MS = 200;

function addressParam(name: string): string | null {
  return new URLSearchParams(window.location.search).get(name);
}

function personFilterFromAddress(): string {
  const id = personFilterOf(addressParam('person'));
  return id === null ? '' : String(id);
}

export interface InteractionQuery {
  q: string;
  person_id: number | undefined;
  interaction_type: string | undefined;
  date_from: string | undefined;
  date_to: string | undefined;
}

export interface InteractionFilters {
  search: string;
  setSearch: (search: string) => void;
  /** A person's number as the select holds it; empty for everyone. */
  personFilter: string;
  setPersonFilter: (personFilter: string) => void;
  typeFilter: string;
  setTypeFilter: (typeFilter: string) => void;
  /** The one day shown, as year-month-day; empty for every day. */
  day: string;
  /** Drops the day from the filter and from the address. */
  clearDay: () => void;
  /** The query the typed search sends once typing pauses. */
  query: InteractionQuery;
}

/** The interactions screen's filters, the day and the person taken from the address and kept in step with it. */
export function useInteractionFilters(): InteractionFilters {
  const [search, setSearch] = useState('');
  const [personFilter, setPersonFilter] = useState(personFilterFromAddress);
  const [typeFilter, setTypeFilter] = useState('');
  const [day, setDay] = useState(() => addressParam('date') ?? '');
  const settledSearch = useDebouncedValue(search, SEARCH_PAUSE_MS);

  const query = useMemo(
    () => ({
      q: settledSearch,
      person_id: personFilter === '' ? undefined : Number(personFilter),
      interaction_type: typeFilter === '' ? undefined : typeFilter,
      date_from: day === '' ? undefined : day,
      date_to: day === '' ? undefined : day,
    }),
    [settledSearch, personFilter, typeFilter, day],
  );

  // The filters the address sets follow the address: a move to the page from the navigation
  // (with or without a day or a person) or a step back through the history takes them again.
  useEffect(() => {
    const follow = (): void => {
      if (window.location.pathname !== '/interactions') return;
      setDay(addressParam('date') ?? '');
      setPersonFilter(personFilterFromAddress());
    };
    const onFilter = (event: CustomEvent<{ personId?: unknown }>): void => {
      const id = personFilterOf(event.detail?.personId);
      setPersonFilter(id === null ? '' : String(id));
    };
    const stopFollowing = useNavigationStore.subscribe(follow);
    window.addEventListener('popstate', follow);
    window.addEventListener(INTERACTIONS_FILTER_EVENT, onFilter);
    return () => {
      stopFollowing();
      window.removeEventListener('popstate', follow);
      window.removeEventListener(INTERACTIONS_FILTER_EVENT, onFilter);
    };
  }, []);

  const clearDay = (): void => {
    setDay('');
    const params = new URLSearchParams(window.location.search);
    params.delete('date');
    const rest = params.toString();
    tidyAddress(`/interactions${rest === '' ? '' : `?${rest}`}`);
  };

  return { search, setSearch, personFilter, setPersonFilter, typeFilter, setTypeFilter, day, clearDay, query };
}
