import { describe, expect, it } from 'vitest';
import { createdFirst } from './createdFirst';

const A = { id: 1, name: 'A' };
const B = { id: 2, name: 'B' };
const C = { id: 3, name: 'C' };

describe('createdFirst', () => {
  it.each([
    ['nothing created keeps the list', [], [A, B], 10, [A, B]],
    ['a created record not yet listed shows first', [{ item: C, at: 20 }], [A, B], 10, [C, A, B]],
    ['a listed created record moves first, as listed', [{ item: { id: 2, name: 'old' }, at: 5 }], [A, B], 10, [B, A]],
    ['a created record left out by a later list goes', [{ item: C, at: 5 }], [A, B], 10, [A, B]],
  ])('%s', (_label, created, listed, at, expected) => {
    expect(createdFirst(created, listed, at)).toEqual(expected);
  });
});
