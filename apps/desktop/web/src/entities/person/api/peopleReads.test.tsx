import { waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { COMMAND_RECORD_KINDS, type KnownCommand } from '../../../shell/bridge';
import { dependsOnDomain, type DomainKey } from '../../../shell/query/domainKeys';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderHookWithQuery } from '../../../test/queryRender';
import {
  useMilestones,
  useOrganizationProfile,
  useOrganizationsList,
  useOwnerProfile,
  usePerson,
  usePersonProfile,
  usePersonsList,
  useProjectProfile,
  useRelationshipTypesList,
  useTagProfile,
  useTagsList,
} from './peopleReads';

const ALL: DomainKey[] = ['persons', 'organizations', 'tags', 'relationship-types', 'relationships', 'interactions', 'reminders', 'projects', 'archives', 'profile'];

// Each hook and the command it reads: its key names exactly the kinds the command declares.
const CASES: Array<[string, () => unknown, KnownCommand]> = [
  ['usePersonsList', () => usePersonsList({ q: '林', limit: 20 }), 'list_persons'],
  ['usePerson', () => usePerson(7), 'get_person'],
  ['usePersonProfile', () => usePersonProfile(7), 'get_person_profile'],
  ['useOrganizationsList', () => useOrganizationsList({ limit: 200 }), 'list_organizations'],
  ['useOrganizationProfile', () => useOrganizationProfile(3), 'get_organization_profile'],
  ['useTagsList', () => useTagsList({ limit: 300 }), 'list_tags'],
  ['useTagProfile', () => useTagProfile(4), 'get_tag_profile'],
  ['useRelationshipTypesList', () => useRelationshipTypesList(), 'list_relationship_types'],
  ['useOwnerProfile', () => useOwnerProfile(), 'get_owner_profile'],
  ['useMilestones', () => useMilestones(), 'get_achievements'],
  ['useProjectProfile', () => useProjectProfile(5), 'get_project_profile'],
];

describe('people reads', () => {
  it.each(CASES)('%s reads %s and is refreshed by exactly its record kinds', async (_name, hook, command) => {
    const domains: readonly string[] = COMMAND_RECORD_KINDS[command].reads;
    const bridge = installFakeBridge({ [command]: { items: [], total: 0 } });
    const { client } = renderHookWithQuery(hook);
    await waitFor(() => expect(bridge.calls.some((call) => call.name === command)).toBe(true));
    const keys = client.getQueryCache().getAll().map((query) => query.queryKey);
    expect(keys).toHaveLength(1);
    const key = keys[0] ?? [];
    expect(key[1]).toBe(command);
    for (const domain of ALL) expect([domain, dependsOnDomain(key, domain)]).toEqual([domain, domains.includes(domain)]);
  });

  it('refresh the persons list after a change to the interactions, as its last contacts come from them', async () => {
    installFakeBridge({ list_persons: { items: [], total: 0 } });
    const { client } = renderHookWithQuery(() => usePersonsList({ limit: 20 }));
    const key = client.getQueryCache().getAll()[0]?.queryKey ?? [];
    expect(dependsOnDomain(key, 'interactions')).toBe(true);
  });

  it('reads nothing until an id is chosen', async () => {
    const bridge = installFakeBridge({});
    renderHookWithQuery(() => [usePerson(null), usePersonProfile(null), useOrganizationProfile(null), useTagProfile(null), useProjectProfile(null)]);
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(bridge.calls).toEqual([]);
  });
});
