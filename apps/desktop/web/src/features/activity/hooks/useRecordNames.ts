import { useEffect, useState } from 'react';
import { callCommand } from '../../../shell/bridge';

type NamedCommand = 'get_person' | 'get_organization';

/**
 * Names of the given person or organization numbers, read once per number; `known` seeds the
 * map with names already at hand. A number whose read fails keeps no name.
 */
export function useRecordNames(command: NamedCommand, ids: readonly number[], known: ReadonlyMap<number, string>): ReadonlyMap<number, string> {
  const [names, setNames] = useState<ReadonlyMap<number, string>>(() => new Map(known));
  const missing = ids.filter((id) => !names.has(id) && !known.has(id));
  const missingKey = missing.join(',');

  useEffect(() => {
    if (missingKey === '') return undefined;
    let current = true;
    const collection = command === 'get_person' ? 'persons' : 'organizations';
    for (const id of missingKey.split(',').map(Number)) {
      (callCommand(command, `/api/${collection}/${id}`, undefined, { id }) as Promise<{ name: string }>)
        .then((record) => {
          if (current) setNames((previous) => new Map(previous).set(id, record.name));
        })
        .catch(() => undefined);
    }
    return () => {
      current = false;
    };
  }, [command, missingKey]);

  const merged = new Map(names);
  for (const [id, name] of known) merged.set(id, name);
  return merged;
}
