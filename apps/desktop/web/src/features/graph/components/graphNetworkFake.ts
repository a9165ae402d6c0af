import type { DataSet } from 'vis-data';
import type { VisEdgeStyle, VisNodeStyle } from './graphStyles';

/**
 * A stand-in for the network of the simulated canvas, which needs a real drawing surface: it
 * records what the canvas asks of it and lets a test send the network's events.
 */
export class FakeNetwork {
  static last: FakeNetwork | null = null;
  calls: Array<[string, unknown]> = [];
  handlers = new Map<string, Array<(params: unknown) => void>>();
  scale = 1;
  nodes: DataSet<VisNodeStyle & { x?: number; y?: number }, 'id'>;
  edges: DataSet<VisEdgeStyle, 'id'>;
  physics: boolean;
  constructor(_container: HTMLElement, data: { nodes: FakeNetwork['nodes']; edges: FakeNetwork['edges'] }, options: { physics: { enabled: boolean } }) {
    this.nodes = data.nodes;
    this.edges = data.edges;
    this.physics = options.physics.enabled;
    FakeNetwork.last = this;
  }
  on(event: string, handler: (params: unknown) => void): void {
    this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
  }
  emit(event: string, params: unknown = {}): void {
    for (const handler of this.handlers.get(event) ?? []) handler(params);
  }
  setOptions(options: { physics?: { enabled: boolean } }): void {
    if (options.physics !== undefined) this.physics = options.physics.enabled;
    this.calls.push(['setOptions', options]);
  }
  getScale(): number {
    return this.scale;
  }
  getPositions(): Record<string, { x: number; y: number }> {
    return {};
  }
  fit(options: unknown): void {
    this.calls.push(['fit', options]);
  }
  focus(id: string, options: unknown): void {
    this.calls.push(['focus', [id, options]]);
  }
  moveTo(options: { scale: number }): void {
    this.calls.push(['moveTo', options]);
  }
  stabilize(iterations: number): void {
    this.calls.push(['stabilize', iterations]);
  }
  startSimulation(): void {
    this.calls.push(['startSimulation', null]);
  }
  stopSimulation(): void {
    this.calls.push(['stopSimulation', null]);
  }
  selectNodes(ids: string[]): void {
    this.calls.push(['selectNodes', ids]);
  }
  unselectAll(): void {
    this.calls.push(['unselectAll', null]);
  }
  destroy(): void {
    this.calls.push(['destroy', null]);
  }
}
