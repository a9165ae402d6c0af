import { describe, expect, it } from 'vitest';
import { dependsOnDomain, domainsOfWrite, readKey } from './domainKeys';

describe('read keys', () => {
  it('name every record kind the answer is made of, whatever order they were given in', () => {
    const key = readKey('get_today_overview', { today: '2026-05-01' }, ['reminders', 'persons', 'projects', 'interactions']);
    for (const domain of ['persons', 'interactions', 'reminders', 'projects']) expect(dependsOnDomain(key, domain)).toBe(true);
    expect(dependsOnDomain(key, 'tags')).toBe(false);
    expect(readKey('get_graph', null, ['tags', 'persons'])).toEqual(readKey('get_graph', undefined, ['persons', 'tags']));
  });

  it('keep reaching the keys named by a kind alone', () => {
    expect(dependsOnDomain(['pending-operations'], 'pending-operations')).toBe(true);
    expect(dependsOnDomain(['settings', 'persons'], 'persons')).toBe(false);
  });
});

describe('the kinds a write changes', () => {
  it.each([
    ['create_person', ['persons', 'relationships']],
    ['batch_update_persons', ['persons', 'relationships']],
    ['update_relationship_type', ['relationship-types', 'relationships']],
    ['delete_relationship', ['relationships']],
    ['create_interaction', ['interactions']],
    ['snooze_reminder', ['reminders']],
    ['complete_reminder', ['reminders']],
    ['update_project', ['projects']],
    ['apply_archive_to_person', ['archives', 'persons']],
    ['create_upload_archive', ['archives', 'persons']],
    ['update_owner_profile', ['profile']],
    ['apply_vcard_import', ['persons', 'relationships']],
    ['delete_tag', ['tags', 'persons']],
    ['tick_streak', []],
    ['list_persons', []],
    ['get_graph', []],
    ['preview_vcard_import', []],
  ])('%s → %j', (command, domains) => {
    expect(domainsOfWrite(command)).toEqual(domains);
  });
});
