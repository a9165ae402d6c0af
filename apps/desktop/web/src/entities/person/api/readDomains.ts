import type { DomainKey } from '../../../shell/query/domainKeys';

/**
 * The record kinds each read of the person directory is made of: a change to any of them, from
 * another program or from one of the page's own writes, reads the screen again.
 */
export const PEOPLE_READ_DOMAINS = {
  // A row names the person's organization and tags.
  list_persons: ['persons', 'organizations', 'tags'],
  get_person: ['persons', 'organizations', 'tags'],
  get_person_profile: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'archives'],
  list_organizations: ['organizations'],
  get_organization_profile: ['organizations', 'persons', 'projects'],
  list_tags: ['tags'],
  get_tag_profile: ['tags', 'persons', 'organizations', 'projects', 'relationships'],
  list_relationship_types: ['relationship-types'],
  get_owner_profile: ['profile'],
  // Milestones count people, contacts, relationships and the rest of the network.
  get_achievements: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects', 'profile'],
  get_project_profile: ['projects', 'persons', 'organizations', 'tags', 'interactions', 'reminders'],
} as const satisfies Record<string, readonly DomainKey[]>;

export type PeopleReadCommand = keyof typeof PEOPLE_READ_DOMAINS;
