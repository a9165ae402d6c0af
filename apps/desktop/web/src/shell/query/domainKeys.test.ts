import { describe, expect, it } from 'vitest';
import { COMMAND_RECORD_KINDS, type KnownCommand, type RecordKind } from '../bridge/commandMap';
import { dependsOnDomain, domainsOfWrite, readKey } from './domainKeys';

const ALL_KINDS: RecordKind[] = [
  'profile',
  'organizations',
  'tags',
  'persons',
  'relationship-types',
  'interactions',
  'projects',
  'relationships',
  'reminders',
  'archives',
];
const COMMANDS = Object.keys(COMMAND_RECORD_KINDS) as KnownCommand[];

describe('read keys', () => {
  it('name exactly the record kinds each command declares it reads, whatever their order', () => {
    expect(COMMANDS).toHaveLength(86);
    for (const command of COMMANDS) {
      const key = readKey(command, { id: 1 });
      const reads: readonly string[] = COMMAND_RECORD_KINDS[command].reads;
      for (const kind of ALL_KINDS) expect([command, kind, dependsOnDomain(key, kind)]).toEqual([command, kind, reads.includes(kind)]);
    }
    expect(readKey('get_graph', null)).toEqual(readKey('get_graph', undefined));
  });

  it("follow a person's last contact: the persons list is read again after a change to the interactions", () => {
    expect(dependsOnDomain(readKey('list_persons', { limit: 20 }), 'interactions')).toBe(true);
    expect(dependsOnDomain(readKey('get_person', { id: 7 }), 'interactions')).toBe(true);
    expect(dependsOnDomain(readKey('list_persons', { limit: 20 }), 'reminders')).toBe(false);
  });

  it('keep reaching the keys named by a kind alone', () => {
    expect(dependsOnDomain(['pending-operations'], 'pending-operations')).toBe(true);
    expect(dependsOnDomain(['settings', 'persons'], 'persons')).toBe(false);
  });
});

describe('the kinds a write changes', () => {
  it.each([
    ['create_person', ['persons']],
    ['batch_update_persons', ['persons']],
    ['update_relationship_type', ['relationship-types']],
    ['delete_relationship', ['relationships']],
    ['create_interaction', ['interactions']],
    ['snooze_reminder', ['reminders']],
    ['update_project', ['projects']],
    ['apply_archive_to_person', ['persons', 'archives']],
    ['create_upload_archive', ['archives']],
    ['update_owner_profile', ['profile']],
    ['apply_vcard_import', ['persons']],
    ['delete_tag', ['tags']],
    ['tick_streak', []],
    ['list_persons', []],
    ['get_graph', []],
    ['preview_vcard_import', []],
    ['no_such_command', []],
  ])('%s → %j', (command, domains) => {
    expect(domainsOfWrite(command)).toEqual(domains);
  });

  it('reach every read made of what they wrote: a logged contact reaches the persons list', () => {
    const stale = (write: string, read: KnownCommand): boolean =>
      domainsOfWrite(write).some((kind) => dependsOnDomain(readKey(read, null), kind));
    expect(stale('create_interaction', 'list_persons')).toBe(true);
    expect(stale('delete_interaction', 'get_today_overview')).toBe(true);
    expect(stale('create_interaction', 'list_tags')).toBe(false);
  });
});
