export const ROUTE_KEYS = [
  'today',
  'profile',
  'persons',
  'tags',
  'graph',
  'archives',
  'interactions',
  'reminders',
  'projects',
] as const;
export type RouteKey = (typeof ROUTE_KEYS)[number];

/** Location path → route key. */
export const PATH_ROUTES: Readonly<Record<string, RouteKey>> = Object.fromEntries(
  ROUTE_KEYS.map((key) => [`/${key}`, key]),
);

/** The route of a location path; any unknown path is the Today overview. Queries play no part. */
export function routeFromLocation(pathname: string): RouteKey {
  return PATH_ROUTES[pathname] ?? 'today';
}

export function isRouteKey(value: string): value is RouteKey {
  return (ROUTE_KEYS as readonly string[]).includes(value);
}
