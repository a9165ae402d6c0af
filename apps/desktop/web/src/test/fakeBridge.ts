import { vi } from 'vitest';
import type { CommandArgs, DesktopBridge, NativeEventMessage, StopListening } from '../shell/bridge';

type Handler = (args: CommandArgs) => unknown;

export interface FakeBridge extends DesktopBridge {
  /** Answers for commands by name: a value, or a function of the arguments that may throw. */
  answers: Map<string, Handler>;
  /** Sends a native event to every handler listening to it. */
  emit: (event: string, payload: unknown) => void;
  calls: Array<{ name: string; args: CommandArgs }>;
  listeners: Map<number, { event: string; handler: (message: NativeEventMessage) => void }>;
}

/** Installs a scripted shell object on the window and returns it. */
export function installFakeBridge(answers: Record<string, Handler | unknown> = {}): FakeBridge {
  const table = new Map<string, Handler>();
  for (const [name, answer] of Object.entries(answers)) {
    table.set(name, typeof answer === 'function' ? (answer as Handler) : () => answer);
  }
  const listeners = new Map<number, { event: string; handler: (message: NativeEventMessage) => void }>();
  let nextId = 1;
  const calls: Array<{ name: string; args: CommandArgs }> = [];
  const bridge: FakeBridge = {
    answers: table,
    calls,
    listeners,
    invoke: vi.fn(async (name: string, args: CommandArgs) => {
      calls.push({ name, args });
      const handler = table.get(name);
      if (handler === undefined) throw `Command ${name} not found`;
      return handler(args);
    }),
    listen: vi.fn(async (event: string, handler: (message: NativeEventMessage) => void) => {
      const id = nextId;
      nextId += 1;
      listeners.set(id, { event, handler });
      const stop: StopListening = () => {
        listeners.delete(id);
      };
      stop.id = id;
      return stop;
    }),
    unlisten: vi.fn((id: number) => {
      listeners.delete(id);
    }),
    pickFolder: vi.fn(async () => null),
    setTitle: vi.fn(async () => undefined),
    getVersion: vi.fn(async () => '0.1.0'),
    restart: vi.fn(async () => undefined),
    openUrl: vi.fn(async () => undefined),
    emit: (event, payload) => {
      for (const [id, listener] of [...listeners.entries()]) {
        if (listener.event === event) listener.handler({ event, id, payload });
      }
    },
  };
  window.__QUILLORY__ = bridge;
  return bridge;
}

export const AVAILABLE_STATUS = {
  configured: true,
  available: true,
  path: '/home/user/羽笺',
  workspace_id: '7f3c1c2e-1111-4222-8333-944445555666',
  device_id: 'device',
  entity_counts: { person: 2 },
  last_error: null,
};
