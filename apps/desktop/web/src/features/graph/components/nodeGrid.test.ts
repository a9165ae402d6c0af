import { describe, expect, it } from 'vitest';
import { NodeGrid, type Reach } from './nodeGrid';

describe('NodeGrid', () => {
  // 0 and 1 are far apart; 2 overlaps 1; 3 is small and alone; 4 and 5 sit 7 apart, 5 larger.
  const grid = new NodeGrid([0, 100, 105, -300, 500, 507], [0, 0, 0, 40, 0, 0], [10, 10, 10, 4, 2, 3]);
  const later: Reach['over'] = (a, b) => a > b;
  const reach = (slack: number, least = 0, over = later): Reach => ({ least, slack, over });

  it.each([
    ['the node whose centre is clicked', 0, 0, reach(0), 0],
    ['the node clicked inside its edge', 9, 0, reach(0), 0],
    ['of two overlapping nodes, the one on top', 102, 0, reach(0), 2],
    ['of two overlapping nodes, the one on top in another order', 102, 0, reach(0, 0, (a, b) => a < b), 1],
    ['nothing away from every node', 50, 50, reach(0), -1],
    ['a small node within the slack', -300, 50, reach(7), 3],
    ['nothing beyond the slack', -300, 50, reach(5), -1],
    ['a node drawn larger than its size where it is drawn', -300, 46, reach(0, 6), 3],
    // The pointer on 4's centre is inside 4 only; 5 is later and within the slack, yet further.
    ['the dot under the pointer, not a later neighbour within the slack', 500, 0, reach(6), 4],
    ['the nearer edge between two dots', 503.5, 0, reach(6), 5],
    ['the nearer edge of a dot beside it', 501.9, 0, reach(6), 4],
  ])('finds %s', (_name, x, y, options, wanted) => {
    expect(grid.nearest(x, y, options)).toBe(wanted);
  });

  it('finds the same node zoomed far out, where every node is looked at', () => {
    expect(grid.nearest(503.5, 0, reach(10_000))).toBe(5);
    expect(grid.nearest(-280, 40, reach(10_000))).toBe(3);
  });

  it('finds nothing in an empty graph', () => {
    expect(new NodeGrid([], [], []).nearest(0, 0, reach(100))).toBe(-1);
  });
});
