import type { CommandMap as NativeCommandMap, RetryReport } from './generated/commands';

export { COMMAND_RECORD_KINDS, type RecordKind } from './generated/commands';

/**
 * Every native command by name, with its arguments and result, as the native side declares
 * them (generated/commands.ts is printed from its command rows and shapes). `invokeCommand`
 * and `callCommand` check a call's arguments and type its result; a command still being built
 * has `unknown` ones.
 */
export type CommandMap = NativeCommandMap;

export type KnownCommand = keyof CommandMap;
export type ArgsOf<K extends KnownCommand> = CommandMap[K]['args'];
export type ResultOf<K extends KnownCommand> = CommandMap[K]['result'];

/** Native events and their payloads. */
export interface NativeEventMap {
  'capability-changed': { desktop: boolean; contacts: boolean };
  'workspace-changed': { entity_kinds: string[]; paths: string[]; origin: string };
  'domain-invalidated': { domains: string[] };
  'persistence-changed': RetryReport;
  /** The open (or remembered) workspace turned unavailable, or available again. */
  'workspace-status-changed': { available: boolean; last_error: string | null; path: string };
  /** A file the page offered for download was written, at this full path. */
  'download-saved': { path: string };
}
export type NativeEventName = keyof NativeEventMap;
