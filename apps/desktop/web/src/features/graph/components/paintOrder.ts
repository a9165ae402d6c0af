import type { StyleContext } from './graphStyles';
import type { GraphScene, SceneNode } from './largeGraphScene';

/** A dot never shrinks below this radius on screen, so that every node stays visible. */
export const SMALLEST_DOT = 1.5;
/** From this radius on screen a node with a picture shows it; a smaller one is a dot. */
export const PICTURE_DOT = 6;

/** What decides how the large canvas stacks its nodes. */
export interface PaintState {
  scale: number;
  active: StyleContext['active'];
  selectedId: string | null;
  /** The node under the pointer, or the one dragged. */
  pointedId: string | null;
}

/** The node's radius on screen as drawn. */
export const drawnRadius = (node: SceneNode, scale: number): number => Math.max(node.radius * scale, SMALLEST_DOT);

/** The layers of nodes, bottom to top. */
export const Layer = { dot: 0, picture: 1, selected: 2, pointed: 3 } as const;
export type Layer = (typeof Layer)[keyof typeof Layer];

/** Which layer a node is drawn in: dots, then pictures, the selected node and the pointed one. */
export function layerOf(node: SceneNode, state: PaintState): Layer {
  if (node.id === state.pointedId) return Layer.pointed;
  if (node.id === state.selectedId) return Layer.selected;
  if (node.picture !== undefined && drawnRadius(node, state.scale) >= PICTURE_DOT) return Layer.picture;
  return Layer.dot;
}

/** Whether a node is lit: every node is while none is active. */
const isLit = (node: SceneNode, active: PaintState['active']): boolean => active === null || active.lit.has(node.id);

/**
 * Whether dot `a` is drawn over dot `b`: dots of one look go in one path, the dimmed under the
 * lit, looks in the order of their keys, and within a look later nodes over earlier ones.
 */
export function dotOver(nodeA: SceneNode, a: number, nodeB: SceneNode, b: number, active: PaintState['active']): boolean {
  const litA = isLit(nodeA, active);
  if (litA !== isLit(nodeB, active)) return litA;
  if (nodeA.look !== nodeB.look) return nodeA.look > nodeB.look;
  return a > b;
}

/**
 * Whether node `a` is drawn over node `b`: the one order in which the canvas draws its nodes and
 * in which the pointer finds them, so that the node seen on top is the node clicked.
 */
export function paintedOver(scene: GraphScene, a: number, b: number, state: PaintState): boolean {
  const nodeA = scene.nodes[a]!;
  const nodeB = scene.nodes[b]!;
  const layerA = layerOf(nodeA, state);
  const layerB = layerOf(nodeB, state);
  if (layerA !== layerB) return layerA > layerB;
  return layerA === Layer.dot ? dotOver(nodeA, a, nodeB, b, state.active) : a > b;
}
