// The interaction reads of the activity screens.
import { keepPreviousData, useInfiniteQuery } from '@tanstack/react-query';
import { readKey } from '../../../shell/query/domainKeys';
import { type InteractionQuery, listInteractions } from '../../../entities/records';

export type TimelineFilter = Omit<InteractionQuery, 'limit' | 'offset'>;

/**
 * The interactions timeline, a page of `pageSize` at a time. A refresh reads again every
 * page loaded so far, so the person keeps the place they scrolled to.
 */
export function useInteractionTimeline(filter: TimelineFilter, pageSize: number) {
  return useInfiniteQuery({
    queryKey: readKey('list_interactions', { ...filter, limit: pageSize }),
    queryFn: ({ pageParam }) => listInteractions({ ...filter, limit: pageSize, offset: pageParam * pageSize }),
    initialPageParam: 0,
    getNextPageParam: (last, pages) => (last.items.length >= pageSize ? pages.length : undefined),
    placeholderData: keepPreviousData,
  });
}
