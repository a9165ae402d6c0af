import { describe, expect, it } from 'vitest';
import { NodeGrid } from './nodeGrid';

describe('NodeGrid', () => {
  const grid = new NodeGrid([0, 100, 105, -300], [0, 0, 0, 40], [10, 10, 10, 4]);

  it.each([
    ['the centre of a node', 0, 0, 0, 0],
    ['inside its edge', 9, 0, 0, 0],
    ['the later of two overlapping nodes', 102, 0, 0, 2],
    ['nothing', 50, 50, 0, -1],
    ['a small node within the slack', -300, 50, 7, 3],
    ['a small node beyond the slack', -300, 50, 5, -1],
  ])('finds %s', (_name, x, y, slack, wanted) => {
    expect(grid.hit(x, y, slack)).toBe(wanted);
  });

  it('finds nothing in an empty graph', () => {
    expect(new NodeGrid([], [], []).hit(0, 0, 100)).toBe(-1);
  });
});
