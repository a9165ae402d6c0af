import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { renderHook, waitFor } from '@testing-library/react';
import { installFakeBridge } from '../../../test/fakeBridge';
import { COMMAND_RECORD_KINDS, type KnownCommand } from '../../../shell/bridge';
import { dependsOnDomain } from '../../../shell/query/domainKeys';
import {
  useEgoGraph,
  useGraph,
  useGraphOwnerProfile,
  useGraphPersonProfile,
  useGraphProjectProfile,
  useGraphTags,
} from './graphReads';

const ALL = ['persons', 'organizations', 'tags', 'relationship-types', 'relationships', 'interactions', 'reminders', 'projects', 'archives', 'profile'];

function readOnce(hook: () => unknown): { key: readonly unknown[]; call: { name: string; args: unknown } | undefined } {
  const bridge = installFakeBridge({
    get_graph: { nodes: [], edges: [] },
    get_ego_graph: { nodes: [], edges: [] },
    list_tags: { items: [], total: 0, limit: 300, offset: 0 },
    get_person_profile: {},
    get_project_profile: {},
    get_owner_profile: {},
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  renderHook(hook, { wrapper });
  const queries = client.getQueryCache().getAll();
  expect(queries).toHaveLength(1);
  return { key: queries[0]!.queryKey, call: bridge.calls[0] };
}

describe('graph reads', () => {
  it.each<[KnownCommand, () => unknown, unknown]>([
    ['get_graph', () => useGraph(), null],
    ['get_ego_graph', () => useEgoGraph({ nodeId: 'person-7', depth: 2 }), { nodeId: 'person-7', depth: 2 }],
    ['list_tags', () => useGraphTags(), { query: { limit: 300 } }],
    ['get_person_profile', () => useGraphPersonProfile(5), { id: 5 }],
    ['get_project_profile', () => useGraphProjectProfile(9), { id: 9 }],
    ['get_owner_profile', () => useGraphOwnerProfile(), {}],
  ])('%s is keyed by its arguments and the kinds it declares', async (command, hook, args) => {
    const domains: readonly string[] = COMMAND_RECORD_KINDS[command].reads;
    const { key } = readOnce(hook);
    expect(key).toEqual(['read', command, args, [...domains].sort()]);
    for (const kind of ALL) expect(dependsOnDomain(key, kind)).toBe(domains.includes(kind));
  });

  it('reads the command it names', async () => {
    const bridge = installFakeBridge({ get_ego_graph: { nodes: [], edges: [] } });
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    const { result } = renderHook(() => useEgoGraph({ nodeId: 'tag-3', depth: 1 }), { wrapper });
    await waitFor(() => expect(result.current.data).toEqual({ nodes: [], edges: [] }));
    expect(bridge.calls).toEqual([{ name: 'get_ego_graph', args: { nodeId: 'tag-3', depth: 1, form: 'packed' } }]);
  });

  it('reads no ego graph without a request and no graph while switched off', () => {
    const bridge = installFakeBridge({});
    const client = new QueryClient();
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    renderHook(() => [useEgoGraph(null), useGraph(false), useGraphProjectProfile(3, false), useGraphOwnerProfile(false)], { wrapper });
    expect(bridge.calls).toEqual([]);
  });
});
