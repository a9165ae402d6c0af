import type { DomainKey } from '../../../shell/query/domainKeys';

/**
 * The record kinds each read of the insight panels is made of: a change to any of them, from
 * another program or from one of the page's own writes, reads the panel again.
 */
export const INSIGHT_READ_DOMAINS = {
  get_heatmap: ['interactions'],
  // Milestones count people, contacts, relationships and the rest of the network.
  get_achievements: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'profile'],
  // Totals of people, relationships and contacts, and the tags of the bridge people.
  get_network_stats: ['persons', 'relationships', 'interactions', 'tags'],
  get_bridge_people: ['persons', 'relationships', 'tags'],
} as const satisfies Record<string, readonly DomainKey[]>;
