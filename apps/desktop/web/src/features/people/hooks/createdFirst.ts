/** A record this screen created, with the time its answer came. */
export interface Created<T> {
  item: T;
  at: number;
}

/**
 * The listed records with those this screen created first. A created record shows at once,
 * before the list read again holds it, and goes once a list read after its creation leaves it
 * out (deleted elsewhere, or past the list's limit).
 */
export function createdFirst<T extends { id: number }>(created: ReadonlyArray<Created<T>>, listed: readonly T[] | undefined, listedAt: number): T[] {
  const items = listed ?? [];
  const byId = new Map(items.map((item) => [item.id, item]));
  const first = created.filter(({ item, at }) => byId.has(item.id) || at >= listedAt).map(({ item }) => byId.get(item.id) ?? item);
  const firstIds = new Set(first.map((item) => item.id));
  return [...first, ...items.filter((item) => !firstIds.has(item.id))];
}

export function createdNow<T>(item: T): Created<T> {
  return { item, at: Date.now() };
}
