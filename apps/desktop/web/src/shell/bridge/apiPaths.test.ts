import { describe, expect, it } from 'vitest';
import { idFromResourcePath, mapApiPathToCommand, queryFromPath } from './apiPaths';

describe('mapApiPathToCommand', () => {
  it.each([
    // fixed table wins over the generic rules
    ['/api/persons/batch', 'POST', 'batch_update_persons'],
    ['/api/profile/owner', 'PUT', 'update_owner_profile'],
    ['/api/profile/owner', 'GET', 'get_owner_profile'],
    ['/api/gamification/achievements/check', 'POST', 'check_achievements'],
    ['/api/gamification/achievements', 'POST', 'check_achievements'],
    ['/api/gamification/achievements', 'GET', 'get_achievements'],
    ['/api/gamification/streak/tick', 'POST', 'tick_streak'],
    ['/api/gamification/mood-stats', 'GET', 'get_mood_stats'],
    ['/api/reminders/today?limit=5', 'GET', 'list_today_reminders'],
    ['/api/workspace/status', 'GET', 'get_workspace_status'],
    ['/api/graph', 'GET', 'get_graph'],
    ['/api/graph/ego?nodeId=p-1', 'GET', 'get_ego_graph'],
    ['/api/data/import/persons-vcard/apply', 'POST', 'apply_vcard_import'],
    // one segment
    ['/api/persons?q=&limit=20', 'GET', 'list_persons'],
    ['/api/persons', 'POST', 'create_person'],
    ['/api/relationship-types', 'POST', 'create_relationship_type'],
    ['/api/relationship-types', 'GET', 'list_relationship_types'],
    // two segments
    ['/api/persons/7', 'GET', 'get_person'],
    ['/api/persons/7', 'PUT', 'update_person'],
    ['/api/relationship-types/7', 'DELETE', 'delete_relationship_type'],
    ['/api/relationship-types/7', 'PUT', 'update_relationship_type'],
    // three segments
    ['/api/reminders/42/snooze', 'POST', 'snooze_reminder'],
    ['/api/reminders/42/complete', 'POST', 'complete_reminder'],
    ['/api/archives/9/parse', 'POST', 'parse_archive'],
    ['/api/archives/9/apply-to-person', 'POST', 'apply_archive_to_person'],
    ['/api/persons/3/profile', 'GET', 'get_person_profile'],
    // a path without the prefix is read as a resource path; the prefix is only cut at the start
    ['persons', 'GET', 'list_persons'],
  ])('%s %s → %s', (path, method, command) => {
    expect(mapApiPathToCommand(path, method)).toBe(command);
  });

  it.each([
    ['/api/persons', 'DELETE'],
    ['/api/persons', 'PUT'],
    ['/api/reminders/1/complete', 'PUT'],
    ['/api/reminders/1/complete', 'DELETE'],
    ['/api/persons/7', 'POST'],
    ['/api/a/b/c/d', 'GET'],
    ['/api/a/b/c/d', 'POST'],
    ['/api/persons/', 'GET'],
    ['/api/persons//x', 'POST'],
    ['/api/', 'GET'],
    ['/api//7', 'GET'],
    ['/api/persons', 'PATCH'],
  ])('%s %s has no command', (path, method) => {
    expect(mapApiPathToCommand(path, method)).toBeUndefined();
  });
});

describe('argument pieces of a path', () => {
  it.each([
    ['persons/42', 42],
    ['reminders/42/snooze', 42],
    ['persons/batch', undefined],
    ['persons', undefined],
    ['persons/-1', undefined],
    ['persons/4.2', undefined],
    ['persons/007', 7],
  ])('id of %s is %s', (resource, id) => {
    expect(idFromResourcePath(resource)).toBe(id);
  });

  it.each([
    ['/api/persons?q=&limit=20', { limit: '20' }],
    ['/api/persons?q=&limit=', undefined],
    ['/api/persons', undefined],
    ['/api/persons?tag=a&tag=b', { tag: 'b' }],
    ['/api/persons?q=%E5%BC%A0', { q: '张' }],
  ])('query of %s', (path, query) => {
    expect(queryFromPath(path)).toEqual(query);
  });
});
