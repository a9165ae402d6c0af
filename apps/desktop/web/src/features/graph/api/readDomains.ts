import type { DomainKey } from '../../../shell/query/domainKeys';

// The graph's nodes are the owner, persons, organizations, tags and projects, its edges the
// relationships and memberships; a person's stale mark comes from the interactions.
const GRAPH: readonly DomainKey[] = ['persons', 'organizations', 'tags', 'relationships', 'projects', 'profile', 'interactions'];

/**
 * The record kinds each read of the graph and insight screens is made of: a change to any of
 * them, from another program or from one of the page's own writes, reads the screen again.
 */
export const GRAPH_READ_DOMAINS = {
  get_graph: GRAPH,
  get_ego_graph: GRAPH,
  list_tags: ['tags'],
  get_person_profile: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'archives'],
  get_project_profile: ['projects', 'persons', 'organizations', 'tags', 'interactions', 'reminders'],
  get_owner_profile: ['profile'],
  get_heatmap: ['interactions'],
  // Milestones count people, contacts, relationships and the rest of the network.
  get_achievements: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'profile'],
  // Totals of people, relationships and contacts, and the tags of the bridge people.
  get_network_stats: ['persons', 'relationships', 'interactions', 'tags'],
  get_bridge_people: ['persons', 'relationships', 'tags'],
} as const satisfies Record<string, readonly DomainKey[]>;
