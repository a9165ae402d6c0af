import type { DomainKey } from '../../../shell/query/domainKeys';

// The graph's nodes are the owner, persons, organizations, tags and projects, its edges the
// relationships and memberships; a person's stale mark comes from the interactions.
const GRAPH: readonly DomainKey[] = ['persons', 'organizations', 'tags', 'relationships', 'projects', 'profile', 'interactions'];

/**
 * The record kinds each read of the graph screen is made of: a change to any of them, from
 * another program or from one of the page's own writes, reads the screen again.
 */
export const GRAPH_READ_DOMAINS = {
  get_graph: GRAPH,
  get_ego_graph: GRAPH,
  list_tags: ['tags'],
  get_person_profile: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'archives'],
  get_project_profile: ['projects', 'persons', 'organizations', 'tags', 'interactions', 'reminders'],
  get_owner_profile: ['profile'],
} as const satisfies Record<string, readonly DomainKey[]>;
