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
   * The node drawn on top at a point, reaching `slack` beyond each node's edge (a small dot
   * stays easy to hit); -1 for none. Of overlapping nodes the later one is on top.
   */
  hit(x: number, y: number, slack = 0): number {
    const reach = this.widest + slack;
    const span = Math.ceil(reach / this.cell);
    const column = Math.floor(x / this.cell);
    const row = Math.floor(y / this.cell);
    let found = -1;
    for (let dx = -span; dx <= span; dx += 1) {
      for (let dy = -span; dy <= span; dy += 1) {
        for (const index of this.cells.get(this.keyOf(column + dx, row + dy)) ?? []) {
          const r = this.radii[index]! + slack;
          const ex = this.xs[index]! - x;
          const ey = this.ys[index]! - y;
          if (ex * ex + ey * ey <= r * r && index > found) found = index;
        }
      }
    }
    return found;
  }
}
