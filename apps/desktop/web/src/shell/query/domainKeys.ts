import type { QueryKey } from '@tanstack/react-query';
import { COMMAND_RECORD_KINDS, type KnownCommand, type RecordKind } from '../bridge/commandMap';

/**
 * The record kinds a read can depend on, as "domain-invalidated" names them once mapped; each
 * command declares the ones it reads and writes beside its native row.
 */
export type DomainKey = RecordKind;

/** The record kinds the command's answer is made of. */
function readsOf(command: KnownCommand): readonly DomainKey[] {
  return COMMAND_RECORD_KINDS[command].reads;
}

/**
 * The query key of one read: the command, its arguments, and the record kinds its answer is
 * made of. A change to any of those kinds makes the read stale (see `dependsOnDomain`).
 */
export function readKey(command: KnownCommand, args: unknown): QueryKey {
  return ['read', command, args ?? null, [...readsOf(command)].sort()];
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

function isKnownCommand(command: string): command is KnownCommand {
  return Object.prototype.hasOwnProperty.call(COMMAND_RECORD_KINDS, command);
}

/**
 * The record kinds a command writes, so that every open screen showing them reads again as
 * soon as the write is answered, without waiting for the folder watcher. None for a read or
 * a name the native side does not know.
 */
export function domainsOfWrite(command: string): DomainKey[] {
  return isKnownCommand(command) ? [...COMMAND_RECORD_KINDS[command].writes] : [];
}
