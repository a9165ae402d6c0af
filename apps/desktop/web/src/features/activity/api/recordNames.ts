import { useQueries } from '@tanstack/react-query';
import { callCommand } from '../../../shell/bridge';
import { readKey } from '../../../shell/query/domainKeys';

type NamedCommand = 'get_person' | 'get_organization';

/** The record itself is kept, so the same read serves every screen that shows the record. */
function readRecord(command: NamedCommand, id: number): Promise<{ name: string }> {
  return command === 'get_person'
    ? callCommand('get_person', `/api/persons/${id}`, undefined, { id })
    : callCommand('get_organization', `/api/organizations/${id}`, undefined, { id });
}

/**
 * Names of the given person or organization numbers, each read once and kept up to date;
 * `known` gives names already at hand. A number whose read fails keeps no name.
 */
export function useRecordNames(command: NamedCommand, ids: readonly number[], known: ReadonlyMap<number, string>): ReadonlyMap<number, string> {
  const missing = ids.filter((id) => !known.has(id));
  const results = useQueries({
    queries: missing.map((id) => ({
      queryKey: readKey(command, { id }),
      queryFn: () => readRecord(command, id),
    })),
  });
  const names = new Map(known);
  results.forEach((result, index) => {
    const id = missing[index];
    if (id !== undefined && result.data !== undefined) names.set(id, result.data.name);
  });
  return names;
}
