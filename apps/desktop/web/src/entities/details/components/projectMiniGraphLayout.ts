import type { ProjectGraph, ProjectGraphNode } from '../../records';

export const MINI_GRAPH_WIDTH = 360;
export const MINI_GRAPH_HEIGHT = 230;
const CENTRE = { x: 180, y: 115 } as const;
const RING_RADIUS = 88;
const RING_SIZE = 10;
const DRAWN_NODES = 11;

export interface PlacedNode {
  node: ProjectGraphNode;
  x: number;
  y: number;
  radius: number;
  fill: string;
  caption: string;
}

export interface PlacedEdge {
  id: string;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

export interface MiniGraphLayout {
  nodes: PlacedNode[];
  edges: PlacedEdge[];
}

function radiusOf(type: string): number {
  if (type === 'project') return 18;
  if (type === 'tag') return 9;
  return 13;
}

function fillOf(type: string): string {
  if (type === 'project') return '#8b5cf6';
  if (type === 'person') return '#3b82f6';
  if (type === 'organization') return '#10b981';
  return '#64748b';
}

/**
 * The sketch of a project graph: the project in the centre, up to ten others on a ring from
 * the top clockwise, and the lines between placed nodes. None without nodes.
 */
export function layoutMiniGraph(graph: ProjectGraph | null | undefined): MiniGraphLayout | null {
  if (graph === null || graph === undefined || graph.nodes.length === 0) return null;
  const centreIndex = Math.max(
    0,
    graph.nodes.findIndex((node) => node.type === 'project'),
  );
  const others = graph.nodes
    .map((node, index) => ({ node, index }))
    .filter(({ index }) => index !== centreIndex)
    .slice(0, RING_SIZE);
  const positions = new Map<number, { x: number; y: number }>();
  positions.set(centreIndex, CENTRE);
  others.forEach(({ index }, slot) => {
    const angle = (2 * Math.PI * slot) / others.length;
    positions.set(index, { x: CENTRE.x + RING_RADIUS * Math.sin(angle), y: CENTRE.y - RING_RADIUS * Math.cos(angle) });
  });
  // Edges name nodes by id; a repeated id stands at its first placed position.
  const byId = new Map<string, { x: number; y: number }>();
  graph.nodes.forEach((node, index) => {
    const position = positions.get(index);
    if (position !== undefined && !byId.has(node.id)) byId.set(node.id, position);
  });
  const edges: PlacedEdge[] = [];
  for (const edge of graph.edges) {
    const from = byId.get(edge.source);
    const to = byId.get(edge.target);
    if (from !== undefined && to !== undefined) edges.push({ id: edge.id, x1: from.x, y1: from.y, x2: to.x, y2: to.y });
  }
  const nodes: PlacedNode[] = [];
  graph.nodes.forEach((node, index) => {
    const position = positions.get(index);
    if (position === undefined || nodes.length >= DRAWN_NODES) return;
    nodes.push({
      node,
      x: position.x,
      y: position.y,
      radius: radiusOf(node.type),
      fill: fillOf(node.type),
      caption: [...node.label].slice(0, 8).join(''),
    });
  });
  return { nodes, edges };
}
