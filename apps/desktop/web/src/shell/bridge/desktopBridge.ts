// The page-side object that the native shell injects before the page's own script runs. Every
// name the page uses of it is declared here and nowhere else, so that a change on the native
// side is one edit on this side.

/** A JSON value as the native side sends it. */
export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

/** Arguments of one command: a JSON object whose keys are the command's argument names. */
export type CommandArgs = Record<string, unknown>;

/** Handle of one event subscription, as the shell hands it out. */
export type ListenerId = number;

/** What a listener receives: the event's name, its subscription and the payload. */
export interface NativeEventMessage {
  event: string;
  id: ListenerId;
  payload: unknown;
}

/** A function that ends the subscription, carrying its id. */
export type StopListening = (() => void) & { id?: ListenerId };

export interface FolderPickerOptions {
  title: string;
}

/** What the page tells the window about itself: its language and whether an editor holds unsaved text. */
export interface PageStateReport {
  language: 'zh-CN' | 'en';
  unsaved: boolean;
}

export interface DesktopBridge {
  /** Runs a named command; rejects with the native error object or with a plain text. */
  invoke(name: string, args: CommandArgs): Promise<unknown>;
  /** Subscribes to a native event; resolves with the function that ends the subscription. */
  listen(event: string, handler: (message: NativeEventMessage) => void): Promise<StopListening>;
  unlisten(id: ListenerId): unknown;
  /** Folder dialog: one folder, or null when the user cancels. */
  pickFolder(options: FolderPickerOptions): Promise<string | null>;
  setTitle(title: string): Promise<unknown>;
  getVersion(): Promise<string>;
  restart(): Promise<unknown>;
  openUrl(url: string): Promise<unknown>;
  /** Tells the window the page's language and whether it may close without a question. */
  reportState?(state: PageStateReport): void;
}

declare global {
  interface Window {
    __QUILLORY__?: DesktopBridge;
  }
}

/** The shell's object, or null in a plain browser. */
export function desktopBridge(): DesktopBridge | null {
  if (typeof window === 'undefined') return null;
  const bridge = window.__QUILLORY__;
  return bridge !== undefined && bridge !== null && typeof bridge === 'object' ? bridge : null;
}

/** True when the page runs inside the desktop shell. */
export function isDesktopShell(): boolean {
  return desktopBridge() !== null;
}
