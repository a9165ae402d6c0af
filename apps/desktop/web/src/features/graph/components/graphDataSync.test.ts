import { describe, expect, it } from 'vitest';
import { DataSet } from 'vis-data';
import { applyPlan, nativePosition, planNodeSync, planSync, sameValue, type Position } from './graphDataSync';

interface Item {
  id: string;
  label?: string;
  font: { size: number };
}

const item = (id: string, label: string | undefined, size = 12): Item => (label === undefined ? { id, font: { size } } : { id, label, font: { size } });

/** A data set holding the items, and a log of what each later change touched. */
function drawn(items: Item[]) {
  const set = new DataSet<Item, 'id'>();
  const last = new Map<string, Item>();
  applyPlan(set, last, planSync(last, items));
  const log: Array<[string, string[]]> = [];
  set.on('*', (event, payload) => log.push([String(event), ((payload as { items: string[] }).items ?? []).map(String)]));
  return { set, last, log };
}

describe('planSync', () => {
  it.each<[string, Item[], Item[], { remove: string[]; add: string[]; update: string[] }]>([
    ['nothing changed', [item('a', 'A'), item('b', 'B')], [item('a', 'A'), item('b', 'B')], { remove: [], add: [], update: [] }],
    ['one label changed', [item('a', 'A'), item('b', 'B')], [item('a', 'A'), item('b', 'Bee')], { remove: [], add: [], update: ['b'] }],
    ['a nested value changed', [item('a', 'A')], [item('a', 'A', 13)], { remove: [], add: [], update: ['a'] }],
    ['one removed, one added', [item('a', 'A'), item('b', 'B')], [item('a', 'A'), item('c', 'C')], { remove: ['b'], add: ['c'], update: [] }],
    ['a label emptied', [item('r', '同事'), item('s', '朋友')], [item('r', undefined), item('s', '朋友')], { remove: ['r'], add: ['r'], update: [] }],
    ['a label given', [item('r', undefined)], [item('r', '同事')], { remove: [], add: [], update: ['r'] }],
  ])('%s', (_name, before, after, expected) => {
    const last = new Map(before.map((entry) => [entry.id, entry]));
    const plan = planSync(last, after);
    expect({ remove: plan.remove, add: plan.add.map((entry) => entry.id), update: plan.update.map((entry) => entry.id) }).toEqual(expected);
  });

  it('changes only the changed items of the data set and drops an emptied label', () => {
    const { set, last, log } = drawn([item('a', 'A'), item('b', 'B'), item('r', '同事'), item('gone', 'G')]);
    applyPlan(set, last, planSync(last, [item('a', 'A'), item('b', 'Bee'), item('r', undefined)]));
    expect(log).toEqual([
      ['remove', ['r', 'gone']],
      ['add', ['r']],
      ['update', ['b']],
    ]);
    expect(set.get('r')).toEqual({ id: 'r', font: { size: 12 } });
    expect(set.get('b')?.label).toBe('Bee');
    expect(set.get('gone')).toBeNull();
    expect([...last.keys()].sort()).toEqual(['a', 'b', 'r']);
  });

  it('compares values member by member', () => {
    expect(sameValue({ a: [1, { b: 2 }] }, { a: [1, { b: 2 }] })).toBe(true);
    expect(sameValue({ a: [1, { b: 2 }] }, { a: [1, { b: 3 }] })).toBe(false);
    expect(sameValue({ a: undefined }, {})).toBe(false);
    expect(sameValue([1], { 0: 1 })).toBe(false);
  });
});

describe('planNodeSync', () => {
  const at = (x: number, y: number): Position => ({ x, y });

  it('places new nodes at their native positions and leaves drawn ones where they are', () => {
    const last = new Map([['a', item('a', 'A')]]);
    const positions = new Map([
      ['a', at(5, 5)],
      ['b', at(10, -20)],
    ]);
    const plan = planNodeSync(last, [item('a', 'A'), item('b', 'B'), item('c', 'C')], positions, false);
    expect(plan.add).toEqual([{ ...item('b', 'B'), x: 10, y: -20 }, item('c', 'C')]);
    expect(plan.move).toEqual([]);
  });

  it.each<[string, boolean, string[]]>([
    ['a fresh layout moves every drawn node to its place', true, ['a', 'b']],
    ['a settled simulation keeps every drawn node still', false, []],
  ])('%s', (_name, placeAll, moved) => {
    const last = new Map([
      ['a', item('a', 'A')],
      ['b', item('b', 'B')],
    ]);
    const positions = new Map([
      ['a', at(1, 1)],
      ['b', at(3, 2)],
    ]);
    const plan = planNodeSync(last, [item('a', 'A'), item('b', 'B')], positions, placeAll);
    expect(plan.move.map((move) => move.id)).toEqual(moved);
    expect(plan.update).toEqual([]);
  });

  it.each<[string, object, Position | null]>([
    ['both numbers', { x: 1.5, y: -2 }, { x: 1.5, y: -2 }],
    ['nulls', { x: null, y: null }, null],
    ['none', {}, null],
    ['one missing', { x: 3 }, null],
    ['not finite', { x: Number.NaN, y: 1 }, null],
  ])('reads a native position from %s', (_name, node, expected) => {
    expect(nativePosition(node)).toEqual(expected);
  });
});
