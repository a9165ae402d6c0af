// Turns a path-style request ("/api/" + resource path, method) into a command name.

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

/** Resource paths that the generic rules would name wrongly or not at all, in lookup order. */
const FIXED_ROUTES: ReadonlyArray<readonly [string, HttpMethod, string]> = [
  ['today/overview', 'GET', 'get_today_overview'],
  ['workspace/status', 'GET', 'get_workspace_status'],
  ['workspace/preview', 'POST', 'preview_workspace'],
  ['workspace/open', 'POST', 'open_workspace'],
  ['workspace/create', 'POST', 'create_workspace'],
  ['workspace/initialize', 'POST', 'initialize_workspace'],
  ['workspace/rescan', 'POST', 'rescan_workspace'],
  ['persons/batch', 'POST', 'batch_update_persons'],
  ['reminders/today', 'GET', 'list_today_reminders'],
  ['reminders/overdue', 'GET', 'list_overdue_reminders'],
  ['reminders/complete', 'POST', 'complete_reminder'],
  ['reminders/snooze', 'POST', 'snooze_reminder'],
  ['reminders/ignore', 'POST', 'ignore_reminder'],
  ['gamification/achievements', 'GET', 'get_achievements'],
  ['gamification/achievements', 'POST', 'check_achievements'],
  ['gamification/achievements/check', 'POST', 'check_achievements'],
  ['gamification/streak', 'GET', 'get_streak'],
  ['gamification/streak', 'POST', 'tick_streak'],
  ['gamification/streak/tick', 'POST', 'tick_streak'],
  ['gamification/insights', 'GET', 'get_insights'],
  ['gamification/heatmap', 'GET', 'get_heatmap'],
  ['gamification/mood-stats', 'GET', 'get_mood_stats'],
  ['graph', 'GET', 'get_graph'],
  ['graph/ego', 'GET', 'get_ego_graph'],
  ['profile/owner', 'GET', 'get_owner_profile'],
  ['profile/owner', 'PUT', 'update_owner_profile'],
  ['archives/text', 'POST', 'create_text_archive'],
  ['archives/upload', 'POST', 'create_upload_archive'],
  ['social/network-stats', 'GET', 'get_network_stats'],
  ['social/bridge-people', 'GET', 'get_bridge_people'],
  ['data/import/persons-vcard/preview', 'POST', 'preview_vcard_import'],
  ['data/import/persons-contacts/preview', 'POST', 'preview_contacts_import'],
  ['data/import/persons-vcard/apply', 'POST', 'apply_vcard_import'],
];

const API_PREFIX = '/api/';

/** The resource path: without a leading "/api/" and without the query part. */
export function resourcePathOf(path: string): string {
  const withoutPrefix = path.startsWith(API_PREFIX) ? path.slice(API_PREFIX.length) : path;
  const queryStart = withoutPrefix.indexOf('?');
  return queryStart >= 0 ? withoutPrefix.slice(0, queryStart) : withoutPrefix;
}

function byRules(segments: string[], method: string): string | undefined {
  if (segments.some((segment) => segment === '')) return undefined;
  const [collection = '', second, third] = segments;
  const singular = collection.slice(0, -1);
  switch (segments.length) {
    case 1:
      if (method === 'GET') return `list_${collection}`;
      if (method === 'POST') return `create_${singular}`;
      return undefined;
    case 2:
      if (method === 'GET') return `get_${singular}`;
      if (method === 'PUT') return `update_${singular}`;
      if (method === 'DELETE') return `delete_${singular}`;
      return undefined;
    case 3:
      if (second === undefined || third === undefined) return undefined;
      if (method === 'GET') return `get_${singular}_${third}`;
      if (method === 'POST') {
        if (collection === 'archives' && third === 'apply-to-person') return 'apply_archive_to_person';
        return `${third}_${singular}`;
      }
      return undefined;
    default:
      return undefined;
  }
}

/** The command for a path and method, or undefined when no rule applies. */
export function mapApiPathToCommand(path: string, method: string): string | undefined {
  const resource = resourcePathOf(path);
  const fixed = FIXED_ROUTES.find(([route, routeMethod]) => route === resource && routeMethod === method);
  if (fixed) return fixed[2];
  const made = byRules(resource.split('/'), method);
  return made?.replaceAll('-', '_');
}

/** The numeric id in the second segment of a resource path, when it is all decimal digits. */
export function idFromResourcePath(resource: string): number | undefined {
  const segments = resource.split('/');
  const candidate = segments[1];
  if (segments.length < 2 || candidate === undefined || !/^[0-9]+$/.test(candidate)) return undefined;
  return Number.parseInt(candidate, 10);
}

/** The non-empty query parameters of a GET path, or undefined when there are none. */
export function queryFromPath(path: string): Record<string, string> | undefined {
  const queryStart = path.indexOf('?');
  if (queryStart < 0) return undefined;
  const query: Record<string, string> = {};
  let found = false;
  for (const [key, value] of new URLSearchParams(path.slice(queryStart))) {
    if (value === '') continue;
    query[key] = value;
    found = true;
  }
  return found ? query : undefined;
}
