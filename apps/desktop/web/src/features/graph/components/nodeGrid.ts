/** How a point is matched with the nodes round it. */
export interface Reach {
  /** The smallest radius a node is drawn with, however small its own. */
  least: number;
  /** How far beyond a node's edge the point still finds it. */
  slack: number;
  /** Whether node `a` is drawn over node `b`. */
  over: (a: number, b: number) => boolean;
}

/**
 * The nodes of a large graph in square cells, so that finding the node under the pointer looks
 * at a few cells rather than at every node.
 */
export class NodeGrid {
  private readonly cells = new Map<string, number[]>();
  private readonly cell: number;
  private readonly widest: number;

  constructor(
    private readonly xs: ArrayLike<number>,
    private readonly ys: ArrayLike<number>,
    private readonly radii: ArrayLike<number>,
  ) {
    let widest = 0;
    for (let index = 0; index < radii.length; index += 1) widest = Math.max(widest, radii[index]!);
    this.widest = widest;
    this.cell = Math.max(widest * 2, 1);
    for (let index = 0; index < xs.length; index += 1) {
      const key = this.keyOf(Math.floor(xs[index]! / this.cell), Math.floor(ys[index]! / this.cell));
      const list = this.cells.get(key);
      if (list === undefined) this.cells.set(key, [index]);
      else list.push(index);
    }
  }

  private keyOf(column: number, row: number): string {
    return `${column},${row}`;
  }

  /**
   * The node whose drawn edge is nearest to a point, a point inside a node being on its edge,
   * no further than the slack; -1 for none. Of nodes equally near (the point inside both) the
   * one drawn on top wins: a neighbour a few pixels off never takes a click on a dot.
   */
  nearest(x: number, y: number, reach: Reach): number {
    const { least, slack, over } = reach;
    let found = -1;
    let foundGap = Infinity;
    const consider = (index: number): void => {
      const ex = this.xs[index]! - x;
      const ey = this.ys[index]! - y;
      const gap = Math.max(0, Math.sqrt(ex * ex + ey * ey) - Math.max(this.radii[index]!, least));
      if (gap > slack) return;
      if (gap < foundGap || (gap === foundGap && over(index, found))) {
        found = index;
        foundGap = gap;
      }
    };
    const span = Math.ceil((Math.max(this.widest, least) + slack) / this.cell);
    // Zoomed far out the reach covers more cells than there are nodes: every node is looked at.
    if ((2 * span + 1) ** 2 > this.xs.length) {
      for (let index = 0; index < this.xs.length; index += 1) consider(index);
      return found;
    }
    const column = Math.floor(x / this.cell);
    const row = Math.floor(y / this.cell);
    for (let dx = -span; dx <= span; dx += 1) {
      for (let dy = -span; dy <= span; dy += 1) {
        for (const index of this.cells.get(this.keyOf(column + dx, row + dy)) ?? []) consider(index);
      }
    }
    return found;
  }
}
