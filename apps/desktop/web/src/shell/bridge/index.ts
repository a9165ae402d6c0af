export { apiBase, apiRequest, callCommand, invokeCommand, listenNative, type ApiRequestOptions, type Unwrapped } from './invoke';
export { mapApiPathToCommand, type HttpMethod } from './apiPaths';
export { CommandError, isNativeErrorObject, type NativeErrorObject, type ErrorCodeName } from './commandError';
export {
  desktopBridge,
  isDesktopShell,
  type DesktopBridge,
  type JsonValue,
  type CommandArgs,
  type NativeEventMessage,
  type StopListening,
} from './desktopBridge';
export {
  isMutationEnvelope,
  unwrapMutationResult,
  MUTATION_RESULT_EVENT,
  OPEN_SETTINGS_EVENT,
  type MutationEnvelope,
  type MutationWarning,
  type Persistence,
} from './envelope';
export type { CommandMap, KnownCommand, ArgsOf, ResultOf, NativeEventMap, NativeEventName, RecordKind } from './commandMap';
export { COMMAND_RECORD_KINDS } from './commandMap';
export * from './workspaceTypes';
export * from './guard';
