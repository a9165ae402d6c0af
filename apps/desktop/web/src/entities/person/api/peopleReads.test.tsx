import { waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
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

const CASES: Array<[string, () => unknown, string, DomainKey[]]> = [
  ['usePersonsList', () => usePersonsList({ q: '林', limit: 20 }), 'list_persons', ['persons', 'organizations', 'tags']],
  ['usePerson', () => usePerson(7), 'get_person', ['persons', 'organizations', 'tags']],
  [
    'usePersonProfile',
    () => usePersonProfile(7),
    'get_person_profile',
    ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'archives'],
  ],
  ['useOrganizationsList', () => useOrganizationsList({ limit: 200 }), 'list_organizations', ['organizations']],
  ['useOrganizationProfile', () => useOrganizationProfile(3), 'get_organization_profile', ['organizations', 'persons', 'projects']],
  ['useTagsList', () => useTagsList({ limit: 300 }), 'list_tags', ['tags']],
  ['useTagProfile', () => useTagProfile(4), 'get_tag_profile', ['tags', 'persons', 'organizations', 'projects', 'relationships']],
  ['useRelationshipTypesList', () => useRelationshipTypesList(), 'list_relationship_types', ['relationship-types']],
  ['useOwnerProfile', () => useOwnerProfile(), 'get_owner_profile', ['profile']],
  [
    'useMilestones',
    () => useMilestones(),
    'get_achievements',
    ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'profile'],
  ],
  ['useProjectProfile', () => useProjectProfile(5), 'get_project_profile', ['projects', 'persons', 'organizations', 'tags', 'interactions', 'reminders']],
];

describe('people reads', () => {
  it.each(CASES)('%s reads %s and is refreshed by exactly its record kinds', async (_name, hook, command, domains) => {
    const bridge = installFakeBridge({ [command]: { items: [], total: 0 } });
    const { client } = renderHookWithQuery(hook);
    await waitFor(() => expect(bridge.calls.some((call) => call.name === command)).toBe(true));
    const keys = client.getQueryCache().getAll().map((query) => query.queryKey);
    expect(keys).toHaveLength(1);
    const key = keys[0] ?? [];
    expect(key[1]).toBe(command);
    for (const domain of ALL) expect([domain, dependsOnDomain(key, domain)]).toEqual([domain, domains.includes(domain)]);
  });

  it('reads nothing until an id is chosen', async () => {
    const bridge = installFakeBridge({});
    renderHookWithQuery(() => [usePerson(null), usePersonProfile(null), useOrganizationProfile(null), useTagProfile(null), useProjectProfile(null)]);
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(bridge.calls).toEqual([]);
  });
});
