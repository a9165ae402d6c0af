import type { DomainKey } from '../../../shell/query/domainKeys';

/**
 * The record kinds each read of the activity records is made of: a change to any of them,
 * from another program or from one of the page's own writes, reads it again.
 */
export const READ_KINDS = {
  // Counts of people, organizations, tags and relationships, the day's reminders, recent
  // interactions, stale people and their dates.
  get_today_overview: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects'],
  // A summary carries the organization's name, the tags and the last contact.
  list_persons: ['persons', 'organizations', 'tags', 'interactions'],
  get_person: ['persons', 'organizations', 'tags', 'interactions'],
  get_person_profile: [
    'persons',
    'organizations',
    'tags',
    'relationship-types',
    'relationships',
    'interactions',
    'reminders',
    'projects',
    'archives',
  ],
  get_heatmap: ['interactions'],
  list_interactions: ['interactions', 'persons', 'organizations', 'projects'],
  list_reminders: ['reminders', 'persons', 'organizations', 'projects'],
  list_projects: ['projects', 'tags'],
  get_project_profile: ['projects', 'persons', 'organizations', 'tags', 'interactions', 'reminders'],
  get_project_graph: ['projects', 'persons', 'organizations', 'tags', 'relationships'],
  list_tags: ['tags'],
  list_archives: ['archives', 'persons'],
  get_archive: ['archives', 'persons'],
  preview_archive: ['archives'],
} as const satisfies Record<string, readonly DomainKey[]>;

export type ActivityRead = keyof typeof READ_KINDS;
