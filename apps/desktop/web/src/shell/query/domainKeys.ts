import type { QueryKey } from '@tanstack/react-query';

/** The record kinds a read can depend on, as "domain-invalidated" names them once mapped. */
export type DomainKey =
  | 'persons'
  | 'organizations'
  | 'tags'
  | 'relationship-types'
  | 'relationships'
  | 'interactions'
  | 'reminders'
  | 'projects'
  | 'archives'
  | 'profile';

/**
 * The query key of one read: the command, its arguments, and the record kinds its answer is
 * made of. A change to any of those kinds makes the read stale (see `dependsOnDomain`).
 */
export function readKey(command: string, args: unknown, domains: readonly DomainKey[]): QueryKey {
  return ['read', command, args ?? null, [...domains].sort()];
}

/** The record kinds a key made by `readKey` names; a key of another form names none. */
export function domainsOfKey(key: QueryKey): readonly string[] {
  if (key[0] !== 'read') return [];
  const domains = key[3];
  return Array.isArray(domains) ? (domains as string[]) : [];
}

/** True when a query with this key must be read again after a change to `domain`. */
export function dependsOnDomain(key: QueryKey, domain: string): boolean {
  return key[0] === domain || domainsOfKey(key).includes(domain);
}

const WRITE_NOUNS: ReadonlyArray<readonly [RegExp, readonly DomainKey[]]> = [
  // The first noun found wins: "apply_archive_to_person" is an archive's write, and
  // "relationship_type" stands before "relationship".
  [/archive/, ['archives', 'persons']],
  [/relationship_type/, ['relationship-types', 'relationships']],
  [/relationship/, ['relationships']],
  [/organization/, ['organizations', 'persons']],
  [/person|vcard_import|contacts_import/, ['persons', 'relationships']],
  [/tag/, ['tags', 'persons']],
  [/interaction/, ['interactions']],
  [/reminder/, ['reminders']],
  [/project/, ['projects']],
  [/owner_profile/, ['profile']],
];

const WRITE_VERB = /^(create|update|delete|apply|batch_update|complete|snooze|ignore|tick)_/;

/**
 * The record kinds a write command changes, so that every open screen showing them reads
 * again as soon as the write is answered, without waiting for the folder watcher.
 */
export function domainsOfWrite(command: string): DomainKey[] {
  if (!WRITE_VERB.test(command)) return [];
  for (const [noun, domains] of WRITE_NOUNS) {
    if (noun.test(command)) return [...domains];
  }
  return [];
}
