import { useEffect, useMemo, useRef, useState } from 'react';
import { listPersons } from '../api/personApi';
import type { PersonQuery, PersonSummary } from '../api/types';
import { createDebouncedLoader } from './debouncedLoader';
import { errorText } from './errorText';
import { listOffset } from './pager';

export const LIST_DELAY_MS = 180;

export interface PersonFilters {
  q: string;
  organizationId: string;
  minImportance: string;
  tagId: string;
  city: string;
  staleOnly: boolean;
}

export const NO_FILTERS: PersonFilters = { q: '', organizationId: '', minImportance: '', tagId: '', city: '', staleOnly: false };

export function hasFilters(filters: PersonFilters): boolean {
  return (
    filters.q !== '' ||
    filters.organizationId !== '' ||
    filters.minImportance !== '' ||
    filters.tagId !== '' ||
    filters.city !== '' ||
    filters.staleOnly
  );
}

/** The list request: unchosen values are left out; the search and city go as typed. */
export function personListQuery(filters: PersonFilters, page: number, size: number): PersonQuery {
  const query: PersonQuery = { limit: size, offset: listOffset(page, size) };
  if (filters.q !== '') query.q = filters.q;
  if (filters.organizationId !== '') query.organization_id = Number(filters.organizationId);
  if (filters.minImportance !== '') query.min_importance = Number(filters.minImportance);
  if (filters.tagId !== '') query.tag_id = Number(filters.tagId);
  if (filters.city !== '') query.city = filters.city;
  if (filters.staleOnly) query.stale_only = true;
  return query;
}

export interface PersonListState {
  items: PersonSummary[];
  total: number;
  loading: boolean;
  error: string | null;
}

export function usePersonList(filters: PersonFilters, page: number, size: number, reload: number): PersonListState {
  const [state, setState] = useState<PersonListState>({ items: [], total: 0, loading: true, error: null });
  const mounted = useRef(true);
  const loader = useMemo(
    () =>
      createDebouncedLoader(LIST_DELAY_MS, (query: PersonQuery) => listPersons(query), {
        onStart: () => {
          if (mounted.current) setState((current) => ({ ...current, loading: true }));
        },
        onResult: (answer) => {
          if (mounted.current) setState({ items: answer.items, total: answer.total, loading: false, error: null });
        },
        onError: (failure) => {
          if (mounted.current) setState((current) => ({ ...current, loading: false, error: errorText(failure) }));
        },
      }),
    [],
  );
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      loader.cancel();
    };
  }, [loader]);
  const query = JSON.stringify(personListQuery(filters, page, size));
  useEffect(() => {
    loader.schedule(JSON.parse(query) as PersonQuery);
  }, [loader, query, reload]);
  return state;
}
