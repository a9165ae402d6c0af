// The person reads of the activity records: the drawer's profile and single records.
import { useQueries } from '@tanstack/react-query';
import { readKey } from '../../../shell/query/domainKeys';
import type { PersonView } from './activityTypes';
import { getPerson } from './todayApi';

// A person's record and profile are read by the person directory's hooks, one cache entry each.
export { usePerson, usePersonProfile } from '../../person';

/** The records of several people, each read once and kept by number; a failed read gives none. */
export function usePeopleById(ids: readonly number[]): ReadonlyMap<number, PersonView> {
  const results = useQueries({
    queries: ids.map((id) => ({
      queryKey: readKey('get_person', { id }),
      queryFn: () => getPerson(id),
    })),
  });
  const found = new Map<number, PersonView>();
  results.forEach((result, index) => {
    const id = ids[index];
    if (id !== undefined && result.data !== undefined) found.set(id, result.data);
  });
  return found;
}
