import { usePersonsList, type PersonQuery, type PersonSummary, useDebouncedValue } from '../../../entities/person';
import { errorText } from '../../../shell/ui/errorText';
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

/**
 * The page of persons the filters ask for, read once typing pauses. A refresh keeps the rows on
 * screen, and a read for other filters keeps the last rows until its answer is in.
 */
export function usePersonList(filters: PersonFilters, page: number, size: number): PersonListState {
  const query = useDebouncedValue(personListQuery(filters, page, size), LIST_DELAY_MS);
  const read = usePersonsList(query);
  return {
    items: read.data?.items ?? [],
    total: read.data?.total ?? 0,
    loading: read.isPending || (read.isFetching && read.isPlaceholderData),
    error: read.isError ? errorText(read.error) : null,
  };
}
