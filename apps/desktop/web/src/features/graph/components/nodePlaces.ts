import { nativePosition, type Position } from './graphDataSync';

/**
 * Where each node of a large graph is drawn. A node is put where the native layout placed it
 * when it first comes and whenever that place changes; otherwise it stays where it is, so a
 * node dragged aside keeps its place through a refresh that did not move it.
 */
export class NodePlaces {
  private readonly current = new Map<string, Position>();
  private readonly native = new Map<string, Position>();
  /** Counts every change, so that what is derived from the places knows when to be made anew. */
  version = 0;

  /** Follows a new node list; whether any place changed. */
  follow(nodes: ReadonlyArray<{ id: string }>): boolean {
    let changed = false;
    const kept = new Set<string>();
    for (const node of nodes) {
      kept.add(node.id);
      const at = nativePosition(node);
      const before = this.native.get(node.id);
      const drawn = this.current.get(node.id);
      if (at !== null && (before === undefined || before.x !== at.x || before.y !== at.y)) {
        this.native.set(node.id, at);
        this.current.set(node.id, at);
        changed = true;
      } else if (drawn === undefined) {
        // No native place: a spot of its own on a ring round the others, never on top of one.
        this.current.set(node.id, spare(this.current.size));
        changed = true;
      }
    }
    for (const id of [...this.current.keys()]) {
      if (kept.has(id)) continue;
      this.current.delete(id);
      this.native.delete(id);
      changed = true;
    }
    if (changed) this.version += 1;
    return changed;
  }

  get(id: string): Position | undefined {
    return this.current.get(id);
  }

  /** Moves one node, as a drag does. */
  move(id: string, at: Position): void {
    if (!this.current.has(id)) return;
    this.current.set(id, at);
    this.version += 1;
  }

  /** Every node back where the native layout placed it. */
  reset(): void {
    for (const [id, at] of this.native) this.current.set(id, at);
    this.version += 1;
  }

  clear(): void {
    this.current.clear();
    this.native.clear();
    this.version += 1;
  }

  /** Every node's place, as a plain object. */
  snapshot(): Record<string, Position> {
    const out: Record<string, Position> = {};
    for (const [id, at] of this.current) out[id] = { x: at.x, y: at.y };
    return out;
  }
}

function spare(count: number): Position {
  const angle = count * 2.399963;
  const distance = 40 * Math.sqrt(count + 1);
  return { x: Math.cos(angle) * distance, y: Math.sin(angle) * distance };
}
