import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderHookWithQuery } from '../../../test/queryRender';
import { dependsOnDomain } from '../../../shell/query/domainKeys';
import { useAchievements, useBridgePeople, useHeatmap, useNetworkStats } from './insightReads';

const ALL = ['persons', 'organizations', 'tags', 'relationship-types', 'relationships', 'interactions', 'reminders', 'projects', 'archives', 'profile'];

describe('insight reads', () => {
  it.each<[string, () => unknown, unknown, string[]]>([
    ['get_heatmap', () => useHeatmap(365), { days: 365 }, ['interactions']],
    ['get_achievements', () => useAchievements(), {}, ['interactions', 'organizations', 'persons', 'profile', 'projects', 'relationships', 'reminders', 'tags']],
    ['get_network_stats', () => useNetworkStats(), null, ['interactions', 'persons', 'relationships', 'tags']],
    ['get_bridge_people', () => useBridgePeople(), null, ['persons', 'relationships', 'tags']],
  ])('%s is keyed by its arguments and the kinds it is made of', (command, hook, args, domains) => {
    installFakeBridge({ get_heatmap: { items: [] }, get_achievements: { items: [] }, get_network_stats: {}, get_bridge_people: { items: [] } });
    const { client } = renderHookWithQuery(hook);
    const keys = client.getQueryCache().getAll().map((query) => query.queryKey);
    expect(keys).toEqual([['read', command, args, domains]]);
    for (const kind of ALL) expect(dependsOnDomain(keys[0] ?? [], kind)).toBe(domains.includes(kind));
  });
});
