import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderHookWithQuery } from '../../../test/queryRender';
import { COMMAND_RECORD_KINDS, type KnownCommand } from '../../../shell/bridge';
import { dependsOnDomain } from '../../../shell/query/domainKeys';
import { useAchievements, useBridgePeople, useHeatmap, useNetworkStats } from './insightReads';

const ALL = ['persons', 'organizations', 'tags', 'relationship-types', 'relationships', 'interactions', 'reminders', 'projects', 'archives', 'profile'];

describe('insight reads', () => {
  it.each<[KnownCommand, () => unknown, unknown]>([
    ['get_heatmap', () => useHeatmap(365), { days: 365 }],
    ['get_achievements', () => useAchievements(), {}],
    ['get_network_stats', () => useNetworkStats(), null],
    ['get_bridge_people', () => useBridgePeople(), null],
  ])('%s is keyed by its arguments and the kinds it declares', (command, hook, args) => {
    const domains: readonly string[] = COMMAND_RECORD_KINDS[command].reads;
    installFakeBridge({ get_heatmap: { items: [] }, get_achievements: { items: [] }, get_network_stats: {}, get_bridge_people: { items: [] } });
    const { client } = renderHookWithQuery(hook);
    const keys = client.getQueryCache().getAll().map((query) => query.queryKey);
    expect(keys).toEqual([['read', command, args, [...domains].sort()]]);
    for (const kind of ALL) expect(dependsOnDomain(keys[0] ?? [], kind)).toBe(domains.includes(kind));
  });
});
