import { keepPreviousData, useQuery, type UseQueryResult } from '@tanstack/react-query';
import type { KnownCommand } from '../bridge/commandMap';
import { readKey } from './domainKeys';

export interface ReadOptions {
  /** False while the read cannot be made yet (no id chosen, a dialog closed). */
  enabled?: boolean;
  /** Keeps the last answer on screen while a read with other arguments is under way. */
  keepPrevious?: boolean;
}

/**
 * One read of a screen through the query cache, keyed by command, arguments and the record
 * kinds the command declares its answer is made of. A change to one of those kinds, from
 * another program or from one of the page's own writes, reads it again while the screen keeps
 * the answer it shows.
 */
export function useRead<T>(
  command: KnownCommand,
  args: unknown,
  read: () => Promise<T>,
  { enabled = true, keepPrevious = false }: ReadOptions = {},
): UseQueryResult<T, Error> {
  return useQuery<T, Error>({
    queryKey: readKey(command, args),
    queryFn: read,
    enabled,
    placeholderData: keepPrevious ? keepPreviousData : undefined,
  });
}
