/** Finite numbers only, each once, in the order of first occurrence. */
export function uniqueFiniteIds(ids: readonly number[]): number[] {
  const seen = new Set<number>();
  const result: number[] = [];
  for (const id of ids) {
    if (typeof id !== 'number' || !Number.isFinite(id) || seen.has(id)) continue;
    seen.add(id);
    result.push(id);
  }
  return result;
}
