import { mapApiPathToCommand, idFromResourcePath, queryFromPath, resourcePathOf, type HttpMethod } from './apiPaths';
import type { ArgsOf, KnownCommand, NativeEventMap, NativeEventName, ResultOf } from './commandMap';
import { CommandError, isNativeErrorObject } from './commandError';
import { desktopBridge, type CommandArgs } from './desktopBridge';
import { unwrapMutationResult, type MutationEnvelope } from './envelope';
import { guardError } from './guard';
import { announceDomainChange } from '../query/domainChanges';
import { domainsOfWrite } from '../query/domainKeys';

export interface ApiRequestOptions {
  method?: HttpMethod;
  /** The payload as JSON text. */
  body?: unknown;
}

/** What a screen receives: an envelope's `data`, any other result as it is. */
export type Unwrapped<T> = T extends MutationEnvelope<infer D> ? D : T;

/**
 * Hands a command to the shell and passes its result or rejection on unchanged. This is the
 * one place where the native side's JSON meets the page's types.
 */
export function invokeCommand<K extends KnownCommand>(name: K, args?: ArgsOf<K>): Promise<ResultOf<K>>;
export function invokeCommand(name: string, args?: CommandArgs): Promise<unknown>;
export function invokeCommand(name: string, args?: CommandArgs): Promise<unknown> {
  const bridge = desktopBridge();
  if (bridge === null) return Promise.reject(guardError(true));
  return bridge.invoke(name, args ?? {});
}

function settle(result: unknown): unknown {
  return unwrapMutationResult(result);
}

/** Keeps the query entries whose value is neither undefined nor the empty text. */
function withCleanQuery(args: CommandArgs): CommandArgs {
  const query = args['query'];
  if (typeof query !== 'object' || query === null) return args;
  const kept = Object.fromEntries(
    Object.entries(query).filter(([, value]) => value !== undefined && value !== ''),
  );
  return { ...args, query: kept };
}

/**
 * Direct call by command name. `path` and `options` name the equivalent path-style request for
 * the reader; they take no part in the call.
 */
export function callCommand<K extends KnownCommand>(
  name: K,
  path: string,
  options: ApiRequestOptions | undefined,
  args?: ArgsOf<K>,
): Promise<Unwrapped<ResultOf<K>>>;
export function callCommand(name: string, path: string, options: ApiRequestOptions | undefined, args?: CommandArgs): Promise<unknown>;
export async function callCommand(
  name: string,
  _path: string,
  _options: ApiRequestOptions | undefined,
  args?: CommandArgs,
): Promise<unknown> {
  if (desktopBridge() === null) throw guardError(false);
  const sent = args === undefined ? undefined : withCleanQuery(args);
  let result: unknown;
  try {
    result = await invokeCommand(name, sent);
  } catch (rejection: unknown) {
    if (isNativeErrorObject(rejection)) throw CommandError.fromNative(rejection);
    if (typeof rejection === 'string') throw new Error(rejection);
    throw rejection;
  }
  const settled = settle(result);
  // A write answered: every open screen showing what it touched reads again now.
  announceDomainChange(domainsOfWrite(name));
  return settled;
}

/** Path-style request: "/api/" + resource path, a method and a JSON body. */
export async function apiRequest(path: string, options: ApiRequestOptions = {}): Promise<unknown> {
  if (desktopBridge() === null) throw guardError(false);
  const method = options.method ?? 'GET';
  const command = mapApiPathToCommand(path, method);
  if (command === undefined) {
    throw new CommandError('unsupported', `未映射的 Desktop 命令：${method} ${path}`, false, {});
  }
  const args: CommandArgs = {};
  const id = idFromResourcePath(resourcePathOf(path));
  if (id !== undefined) args['id'] = id;
  if (method === 'GET') {
    const query = queryFromPath(path);
    if (query !== undefined) args['query'] = query;
  }
  if (typeof options.body === 'string' && options.body !== '') {
    args['payload'] = JSON.parse(options.body) as unknown;
  }
  let result: unknown;
  try {
    result = await invokeCommand(command, args);
  } catch (rejection: unknown) {
    if (isNativeErrorObject(rejection)) throw CommandError.fromNative(rejection);
    throw rejection;
  }
  const settled = settle(result);
  announceDomainChange(domainsOfWrite(command));
  return settled;
}

/** Base prefix for path-style links that screens form instead of calling. */
export const apiBase = '';

/**
 * Listens to a native event; resolves with a function that ends the listening. Outside the
 * shell it rejects with the guard error.
 */
export async function listenNative<E extends NativeEventName>(
  event: E,
  handler: (payload: NativeEventMap[E]) => void,
): Promise<() => void> {
  const bridge = desktopBridge();
  if (bridge === null) throw guardError(true);
  const stop: unknown = await bridge.listen(event, (message) => handler(message?.payload as NativeEventMap[E]));
  return () => {
    try {
      if (typeof stop === 'function') stop();
      else if (typeof stop === 'number') void Promise.resolve(bridge.unlisten(stop)).catch(() => undefined);
    } catch {
      // The subscription went away with the shell's page context; nothing is left to end.
    }
  };
}
