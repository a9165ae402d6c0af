import { useCallback, useEffect, useState } from 'react';
import { DEFAULT_PAGE_SIZE, pageCount } from './pager';
import { NO_FILTERS, usePersonList, type PersonFilters } from './usePersonList';

/** The filters, the page and its size, and the persons they list; a change of filter or size starts at page 1. */
export function usePersonsQuery() {
  const [filters, setFilters] = useState<PersonFilters>(NO_FILTERS);
  const [page, setPage] = useState(1);
  const [size, setSize] = useState<number>(DEFAULT_PAGE_SIZE);
  const list = usePersonList(filters, page, size);
  const count = pageCount(list.total, size);

  // A filter that leaves fewer pages brings the page back to the last one.
  useEffect(() => {
    if (!list.loading && page > count) setPage(count);
  }, [list.loading, page, count]);

  // The address sets this one, and keeps the page where it is.
  const setStaleOnly = useCallback(
    (staleOnly: boolean): void => setFilters((current) => (current.staleOnly === staleOnly ? current : { ...current, staleOnly })),
    [],
  );

  return {
    filters,
    setStaleOnly,
    changeFilters: (changes: Partial<PersonFilters>): void => {
      setFilters((current) => ({ ...current, ...changes }));
      setPage(1);
    },
    page,
    setPage,
    size,
    setSize: (next: number): void => {
      setSize(next);
      setPage(1);
    },
    count,
    list,
  };
}
