// The person reads of the activity records: the drawer's profile and single records.
import { useQueries } from '@tanstack/react-query';
import { getPersonProfile } from '../../person';
import { readKey } from '../../../shell/query/domainKeys';
import { useRead } from '../../../shell/query/useRead';
import type { PersonView } from './activityTypes';
import { getPerson } from './todayApi';

/** A person's profile while `id` names one. */
export function usePersonProfile(id: number | null) {
  return useRead('get_person_profile', { id }, () => getPersonProfile(id ?? 0), {
    enabled: id !== null,
  });
}

/** A person's record while `id` names one. */
export function usePerson(id: number | null) {
  return useRead('get_person', { id }, () => getPerson(id ?? 0), { enabled: id !== null });
}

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
