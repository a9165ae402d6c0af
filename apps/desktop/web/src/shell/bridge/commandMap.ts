import type { MutationEnvelope } from './envelope';
import type {
  NativeWorkspaceStatus,
  PendingOperationView,
  RetryReport,
  WorkspaceDiagnostic,
  WorkspacePreview,
} from './workspaceTypes';

type NoArgs = Record<string, never>;

/**
 * Commands whose argument and result shapes the page knows, by name. A screen that calls a
 * command adds it here; `invokeCommand` and `callCommand` then check its arguments and type its
 * result. Names not listed still go through, with an `unknown` result.
 */
export interface CommandMap {
  get_workspace_status: { args: NoArgs; result: NativeWorkspaceStatus };
  rescan_workspace: { args: NoArgs; result: NativeWorkspaceStatus };
  preview_workspace: { args: { path: string }; result: WorkspacePreview };
  create_workspace: { args: { parentPath: string; name: string }; result: MutationEnvelope<NativeWorkspaceStatus> };
  open_workspace: { args: { path: string }; result: MutationEnvelope<NativeWorkspaceStatus> };
  initialize_workspace: { args: { path: string }; result: MutationEnvelope<NativeWorkspaceStatus> };
  get_pending_operations: { args: NoArgs; result: PendingOperationView[] };
  retry_pending_operations: { args: NoArgs; result: RetryReport };
  get_workspace_diagnostics: { args: NoArgs; result: WorkspaceDiagnostic[] };
  open_workspace_in_finder: { args: { path: string }; result: null };
}

export type KnownCommand = keyof CommandMap;
export type ArgsOf<K extends KnownCommand> = CommandMap[K]['args'];
export type ResultOf<K extends KnownCommand> = CommandMap[K]['result'];

/** Native events and their payloads. */
export interface NativeEventMap {
  'capability-changed': { desktop: boolean; contacts: boolean };
  'workspace-changed': { entity_kinds: string[]; paths: string[]; origin: string };
  'domain-invalidated': { domains: string[] };
  'persistence-changed': RetryReport;
}
export type NativeEventName = keyof NativeEventMap;
