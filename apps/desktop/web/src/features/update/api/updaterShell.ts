// The shell operations behind the update panel, called through the shell's own invoke
// operation: no envelope unwrapping and no error conversion, so every failure reaches the panel
// as the shell rejected it. Outside the desktop shell every call rejects.

import { desktopBridge, type DesktopBridge } from '../../../shell/bridge/desktopBridge';
import { DESKTOP_UNAVAILABLE_SENTENCE } from '../../../shell/bridge/guard';

export const UPDATE_CHECK_TIMEOUT_MS = 15_000;
export const UPDATE_DOWNLOAD_TIMEOUT_MS = 600_000;

/** The native event that carries download progress; its payload names the caller's channel. */
export const DOWNLOAD_PROGRESS_EVENT = 'updater-download-progress';

/** The shell's handle of an offered update, and of its downloaded package once there is one. */
export interface UpdateHandle {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
  packageRid: number | null;
}

export type DownloadEventName = 'Started' | 'Progress' | 'Finished';

export interface DownloadEvent {
  event: DownloadEventName;
  data?: { contentLength?: unknown; chunkLength?: unknown };
}

function shell(): DesktopBridge {
  const bridge = desktopBridge();
  if (bridge === null) throw new Error(DESKTOP_UNAVAILABLE_SENTENCE);
  return bridge;
}

function textOrUndefined(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function handleNumber(value: unknown): number {
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value <= 0) {
    throw new Error(`unexpected updater handle ${JSON.stringify(value)}`);
  }
  return value;
}

export async function queryAppVersion(): Promise<string> {
  const version = await shell().invoke('app:version', {});
  if (typeof version !== 'string') throw new Error(`unexpected version ${JSON.stringify(version)}`);
  return version;
}

/** Null when no newer version is offered. */
export async function checkForUpdate(timeout: number): Promise<UpdateHandle | null> {
  const answer = await shell().invoke('updater:check', { timeout });
  if (answer === null || answer === undefined) return null;
  if (typeof answer !== 'object') throw new Error(`unexpected update check answer ${JSON.stringify(answer)}`);
  const offer = answer as Record<string, unknown>;
  const rid = handleNumber(offer.rid);
  return {
    rid,
    currentVersion: String(offer.currentVersion ?? ''),
    version: String(offer.version ?? ''),
    date: textOrUndefined(offer.date),
    body: textOrUndefined(offer.body),
    packageRid: null,
  };
}

let nextChannel = 1;

/**
 * Downloads the offered package; the shell verifies its signature before it answers. The events
 * of this download, and only those, reach `onEvent`. On success the handle owns the package.
 */
export async function downloadUpdate(
  handle: UpdateHandle,
  onEvent: (event: DownloadEvent) => void,
  timeout: number,
): Promise<void> {
  const bridge = shell();
  const channel = nextChannel;
  nextChannel += 1;
  const stop = await bridge.listen(DOWNLOAD_PROGRESS_EVENT, (message) => {
    const payload = message.payload as { channel?: unknown; event?: unknown; data?: unknown } | null;
    if (payload === null || typeof payload !== 'object' || payload.channel !== channel) return;
    if (payload.event !== 'Started' && payload.event !== 'Progress' && payload.event !== 'Finished') return;
    const data = payload.data !== null && typeof payload.data === 'object' ? (payload.data as DownloadEvent['data']) : undefined;
    onEvent({ event: payload.event, data });
  });
  try {
    const packageRid = await bridge.invoke('updater:download', { rid: handle.rid, channel, timeout });
    handle.packageRid = handleNumber(packageRid);
  } finally {
    stop();
  }
}

/** Installs the downloaded package; afterwards the handle no longer owns it. */
export async function installUpdate(handle: UpdateHandle): Promise<void> {
  await shell().invoke('updater:install', { rid: handle.rid, packageRid: handle.packageRid });
  handle.packageRid = null;
}

/** Frees the shell's resource; releasing an update also releases its package. */
export async function releaseHandle(handle: UpdateHandle): Promise<void> {
  await shell().invoke('resources:close', { rid: handle.rid });
  handle.packageRid = null;
}

/** Starts the program anew; returns only by rejecting. */
export async function restartApplication(): Promise<void> {
  await shell().invoke('process:restart', {});
}

/** The web view runs on Windows: the user-agent text names it, in any letter case. */
export function isWindowsUserAgent(userAgent: string): boolean {
  return userAgent.toLowerCase().includes('windows');
}
