import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { CommandError } from './commandError';
import { MUTATION_RESULT_EVENT } from './envelope';
import { DESKTOP_UNAVAILABLE_MARKED, DESKTOP_UNAVAILABLE_SENTENCE } from './guard';
import { apiRequest, callCommand, invokeCommand, listenNative } from './invoke';

function captureEnvelopes(): { events: unknown[]; stop: () => void } {
  const events: unknown[] = [];
  const onResult = (event: Event): void => {
    events.push((event as CustomEvent).detail);
  };
  window.addEventListener(MUTATION_RESULT_EVENT, onResult);
  return { events, stop: () => window.removeEventListener(MUTATION_RESULT_EVENT, onResult) };
}

afterEach(() => vi.restoreAllMocks());

describe('apiRequest argument building', () => {
  it.each([
    ['/api/persons/batch', { method: 'POST', body: '{"ids":[1]}' }, 'batch_update_persons', { payload: { ids: [1] } }],
    ['/api/reminders/42/snooze', { method: 'POST', body: '{"due_at":"2024-01-01T09:00:00Z"}' }, 'snooze_reminder', { id: 42, payload: { due_at: '2024-01-01T09:00:00Z' } }],
    ['/api/profile/owner', { method: 'PUT', body: '{"name":"我"}' }, 'update_owner_profile', { payload: { name: '我' } }],
    ['/api/persons?q=&limit=20', undefined, 'list_persons', { query: { limit: '20' } }],
    ['/api/persons?q=', undefined, 'list_persons', {}],
    ['/api/persons?q=x', { method: 'POST', body: '{"name":"x"}' }, 'create_person', { payload: { name: 'x' } }],
    ['/api/persons/5?force=1', { method: 'DELETE' }, 'delete_person', { id: 5 }],
    ['/api/gamification/achievements/check', { method: 'POST' }, 'check_achievements', {}],
    ['/api/gamification/achievements', { method: 'POST' }, 'check_achievements', {}],
    ['/api/relationship-types', { method: 'POST', body: '{"name":"朋友"}' }, 'create_relationship_type', { payload: { name: '朋友' } }],
    ['/api/relationship-types/7', { method: 'DELETE' }, 'delete_relationship_type', { id: 7 }],
    ['/api/archives/9/apply-to-person', { method: 'POST', body: '{"fields":[]}' }, 'apply_archive_to_person', { id: 9, payload: { fields: [] } }],
    ['/api/persons/3', { method: 'PUT', body: '' }, 'update_person', { id: 3 }],
    ['/api/persons/3', { method: 'PUT', body: { name: 'not text' } }, 'update_person', { id: 3 }],
  ] as const)('%s %j → %s %j', async (path, options, command, args) => {
    const bridge = installFakeBridge({ [command]: null });
    await apiRequest(path, options);
    expect(bridge.calls).toEqual([{ name: command, args }]);
  });

  it.each([
    ['/api/persons', 'DELETE'],
    ['/api/reminders/1/complete', 'PUT'],
    ['/api/a/b/c/d?x=1', 'GET'],
  ] as const)('%s %s is refused before anything is invoked', async (path, method) => {
    const bridge = installFakeBridge();
    const failure = await apiRequest(path, { method }).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(CommandError);
    expect(failure).toMatchObject({
      name: 'CommandError',
      code: 'unsupported',
      retryable: false,
      context: {},
      message: `未映射的 Desktop 命令：${method} ${path}`,
    });
    expect(bridge.calls).toEqual([]);
  });

  it('a body that is not JSON fails without invoking', async () => {
    const bridge = installFakeBridge({ create_person: null });
    await expect(apiRequest('/api/persons', { method: 'POST', body: '{oops' })).rejects.toBeInstanceOf(SyntaxError);
    expect(bridge.calls).toEqual([]);
  });
});

describe('results and envelopes', () => {
  it.each([
    ['an envelope gives its data', { data: 1, persistence: 'committed', warnings: [] }, 1, 1],
    ['a delete envelope gives null', { data: null, persistence: 'committed', warnings: [] }, null, 1],
    ['an object without warnings is returned whole', { data: 1, persistence: 'committed' }, { data: 1, persistence: 'committed' }, 0],
    ['null stays null', null, null, 0],
    ['a page passes unchanged', { items: [], total: 0, limit: 50, offset: 0 }, { items: [], total: 0, limit: 50, offset: 0 }, 0],
  ])('%s', async (_label, answer, expected, eventCount) => {
    installFakeBridge({ get_thing: answer });
    const { events, stop } = captureEnvelopes();
    expect(await callCommand('get_thing', '/api/things/1', undefined, { id: 1 })).toEqual(expected);
    expect(await apiRequest('/api/things/1')).toEqual(expected);
    stop();
    expect(events).toHaveLength(eventCount * 2);
    if (eventCount > 0) expect(events[0]).toEqual(answer);
  });

  it('announces the envelope before the caller sees the data', async () => {
    const envelope = { data: { id: 1 }, persistence: 'pending_workspace', operation_id: 'op', warnings: [{ code: 'workspace_write_pending', message: 'queued' }] };
    installFakeBridge({ create_person: envelope });
    const seen: string[] = [];
    window.addEventListener(MUTATION_RESULT_EVENT, () => seen.push('event'), { once: true });
    await apiRequest('/api/persons', { method: 'POST', body: '{}' }).then(() => seen.push('data'));
    expect(seen).toEqual(['event', 'data']);
  });
});

describe('rejections', () => {
  const nativeNotFound = { code: 'not_found', message: '人物不存在。', retryable: false };

  it('a native error object becomes a CommandError with an empty context, both ways', async () => {
    installFakeBridge({
      get_person: () => {
        throw nativeNotFound;
      },
    });
    for (const call of [() => callCommand('get_person', '', undefined, { id: 1 }), () => apiRequest('/api/persons/1')]) {
      const failure = await call().catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(CommandError);
      expect(failure).toMatchObject({ name: 'CommandError', code: 'not_found', message: '人物不存在。', retryable: false, context: {} });
    }
  });

  it('keeps a native context', async () => {
    installFakeBridge({
      get_person: () => {
        throw { ...nativeNotFound, context: { id: 4 } };
      },
    });
    await expect(callCommand('get_person', '', undefined, {})).rejects.toMatchObject({ context: { id: 4 } });
  });

  it('a text rejection becomes an error through callCommand and stays text through apiRequest', async () => {
    installFakeBridge({
      get_person: () => {
        throw 'invalid args `id`';
      },
    });
    const direct = await callCommand('get_person', '', undefined, {}).catch((error: unknown) => error);
    expect(direct).toBeInstanceOf(Error);
    expect((direct as Error).message).toBe('invalid args `id`');
    await expect(apiRequest('/api/persons/1')).rejects.toBe('invalid args `id`');
  });

  it('invokeCommand passes the rejection on unconverted', async () => {
    installFakeBridge({
      get_person: () => {
        throw nativeNotFound;
      },
    });
    await expect(invokeCommand('get_person', {})).rejects.toBe(nativeNotFound);
  });
});

describe('outside the desktop shell', () => {
  it('invokeCommand fails with the marked guard error, the others with the sentence alone', async () => {
    await expect(invokeCommand('get_workspace_status')).rejects.toThrow(DESKTOP_UNAVAILABLE_MARKED);
    await expect(callCommand('list_persons', '/api/persons', undefined, {})).rejects.toThrow(
      new Error(DESKTOP_UNAVAILABLE_SENTENCE),
    );
    await expect(apiRequest('/api/persons')).rejects.toThrow(new Error(DESKTOP_UNAVAILABLE_SENTENCE));
    expect(DESKTOP_UNAVAILABLE_MARKED).toMatch(/^[A-Z_]+: .+。$/u);
  });
});

describe('callCommand query', () => {
  it('drops undefined and empty values, keeps null, 0 and false, and leaves other keys alone', async () => {
    const bridge = installFakeBridge({ list_persons: [] });
    await callCommand('list_persons', '/api/persons', undefined, {
      query: { q: '', tag: undefined, city: null, limit: 0, starred: false, name: '张' },
      depth: 2,
      nodeId: 'p-1',
    });
    expect(bridge.calls[0]?.args).toEqual({
      query: { city: null, limit: 0, starred: false, name: '张' },
      depth: 2,
      nodeId: 'p-1',
    });
  });

  it('sends an empty object when no arguments are given', async () => {
    const bridge = installFakeBridge({ get_streak: 3 });
    await callCommand('get_streak', '/api/gamification/streak', undefined);
    expect(bridge.calls[0]?.args).toEqual({});
  });
});

describe('listenNative', () => {
  it('resolves with a function that ends the listening', async () => {
    const bridge = installFakeBridge();
    const seen: unknown[] = [];
    const stop = await listenNative('domain-invalidated', (payload) => seen.push(payload.domains));
    bridge.emit('domain-invalidated', { domains: ['persons'] });
    stop();
    bridge.emit('domain-invalidated', { domains: ['tags'] });
    expect(seen).toEqual([['persons']]);
  });
});
