import { describe, expect, it } from 'vitest';
import { uniqueFiniteIds } from './uniqueFiniteIds';

describe('uniqueFiniteIds', () => {
  it.each([
    [[3, 3, Number.NaN, 5], [3, 5]],
    [[Infinity, -Infinity, 1, 2, 1], [1, 2]],
    [[], []],
    [[0, -0, 7], [0, 7]],
  ])('%j → %j', (ids, expected) => {
    expect(uniqueFiniteIds(ids)).toEqual(expected);
  });
});
