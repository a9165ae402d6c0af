import { describe, expect, it } from 'vitest';
import { listOffset, pageCount, pageWindow, shownRange } from './pager';

describe('pager', () => {
  it.each([
    // page, total, size, count, window
    [1, 0, 20, 1, [1]],
    [3, 45, 20, 3, [1, 2, 3]],
    [1, 200, 20, 10, [1, 2, 3, 4, 5]],
    [6, 200, 20, 10, [4, 5, 6, 7, 8]],
    [10, 200, 20, 10, [6, 7, 8, 9, 10]],
    [2, 101, 100, 2, [1, 2]],
  ])('page %i of %i items by %i', (page, total, size, count, window) => {
    expect(pageCount(total, size)).toBe(count);
    expect(pageWindow(page, count)).toEqual(window);
  });

  it('shows items 41 to 45 on page 3 of 45 by 20, from offset 40', () => {
    expect(shownRange(3, 20, 45)).toEqual([41, 45]);
    expect(listOffset(3, 20)).toBe(40);
  });
});
