import { describe, expect, it } from 'vitest';
import { dependsOnDomain, readKey, type DomainKey } from '../../../shell/query/domainKeys';
import { READ_KINDS, type ActivityRead } from './readKinds';

const ALL_KINDS: DomainKey[] = [
  'persons',
  'organizations',
  'tags',
  'relationship-types',
  'relationships',
  'interactions',
  'reminders',
  'projects',
  'archives',
  'profile',
];

// Each read and the record kinds whose change must read it again; every other kind must not.
const EXPECTED: Record<ActivityRead, DomainKey[]> = {
  get_today_overview: ['persons', 'organizations', 'tags', 'relationships', 'interactions', 'reminders', 'projects'],
  list_persons: ['persons', 'organizations', 'tags', 'interactions'],
  get_person: ['persons', 'organizations', 'tags', 'interactions'],
  get_person_profile: ['persons', 'organizations', 'tags', 'relationship-types', 'relationships', 'interactions', 'reminders', 'projects', 'archives'],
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
};

const cases = (Object.keys(EXPECTED) as ActivityRead[]).flatMap((command) =>
  ALL_KINDS.map((kind) => [command, kind, EXPECTED[command].includes(kind)] as const),
);

describe('the record kinds of the activity reads', () => {
  it.each(cases)('%s is read again after a change to %s: %s', (command, kind, refreshed) => {
    expect(dependsOnDomain(readKey(command, { id: 1 }, READ_KINDS[command]), kind)).toBe(refreshed);
  });

  it('names every read of the activity screens', () => {
    expect(Object.keys(READ_KINDS).sort()).toEqual(Object.keys(EXPECTED).sort());
  });
});
