import type { DataSet } from 'vis-data';

export interface Position {
  x: number;
  y: number;
}

/** Where the native layout placed a node, or null when it sent no usable position. */
export function nativePosition(node: object): Position | null {
  const { x, y } = node as { x?: unknown; y?: unknown };
  return typeof x === 'number' && Number.isFinite(x) && typeof y === 'number' && Number.isFinite(y) ? { x, y } : null;
}

/** Whether two style values are equal: plain objects and arrays member by member. */
export function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = Object.keys(left);
  if (keys.length !== Object.keys(right).length) return false;
  for (const key of keys) {
    if (!Object.prototype.hasOwnProperty.call(right, key) || !sameValue(left[key], right[key])) return false;
  }
  return true;
}

function losesKey(last: object, next: object): boolean {
  for (const key of Object.keys(last)) if (!Object.prototype.hasOwnProperty.call(next, key)) return true;
  return false;
}

/** The changes that bring a data set from what it holds to what is wanted. */
export interface SyncPlan<T> {
  remove: string[];
  add: T[];
  update: T[];
}

/**
 * Compares the items last put into a data set with the wanted ones: new ids are added, gone
 * ids removed, changed items updated and equal ones left alone. An item that loses a key is
 * removed and added again: the canvas merges an update into what it holds, so a relationship
 * label emptied elsewhere would otherwise stay drawn.
 */
export function planSync<T extends { id: string }>(last: ReadonlyMap<string, T>, wanted: readonly T[]): SyncPlan<T> {
  const plan: SyncPlan<T> = { remove: [], add: [], update: [] };
  const kept = new Set<string>();
  for (const item of wanted) {
    kept.add(item.id);
    const before = last.get(item.id);
    if (before === undefined) plan.add.push(item);
    else if (losesKey(before, item)) {
      plan.remove.push(item.id);
      plan.add.push(item);
    } else if (!sameValue(before, item)) plan.update.push(item);
  }
  for (const id of last.keys()) if (!kept.has(id)) plan.remove.push(id);
  return plan;
}

/** The node changes with the positions to draw: new nodes at theirs, all of them on a fresh layout. */
export interface NodePlan<T> extends SyncPlan<T> {
  /** Nodes whose position is set anew ({id, x, y}). */
  move: Array<Position & { id: string }>;
}

/**
 * Plans the node data set. A node is placed where the native layout put it when it is added,
 * and every drawn node is when `placeAll` asks to lay the view out afresh. Otherwise a drawn
 * node keeps the place the simulation gave it.
 */
export function planNodeSync<T extends { id: string }>(
  last: ReadonlyMap<string, T>,
  wanted: readonly T[],
  positions: ReadonlyMap<string, Position>,
  placeAll: boolean,
): NodePlan<T & Partial<Position>> {
  const base = planSync(last, wanted);
  const added = new Set(base.add.map((item) => item.id));
  const add = base.add.map((item) => {
    const at = positions.get(item.id);
    return at === undefined ? item : { ...item, x: at.x, y: at.y };
  });
  const move: NodePlan<T>['move'] = [];
  if (placeAll) {
    for (const item of wanted) {
      if (added.has(item.id)) continue;
      const at = positions.get(item.id);
      if (at !== undefined) move.push({ id: item.id, x: at.x, y: at.y });
    }
  }
  return { remove: base.remove, add, update: base.update, move };
}

/** Carries a plan out on a data set and records what it now holds in `last`. */
export function applyPlan<T extends { id: string }>(
  set: DataSet<T, 'id'>,
  last: Map<string, T>,
  plan: SyncPlan<T>,
  strip: (item: T) => T = (item) => item,
): void {
  if (plan.remove.length > 0) {
    set.remove(plan.remove);
    for (const id of plan.remove) last.delete(id);
  }
  if (plan.add.length > 0) {
    set.add(plan.add as Parameters<typeof set.add>[0]);
    for (const item of plan.add) last.set(item.id, strip(item));
  }
  if (plan.update.length > 0) {
    set.update(plan.update as Parameters<typeof set.update>[0]);
    for (const item of plan.update) last.set(item.id, strip(item));
  }
}
