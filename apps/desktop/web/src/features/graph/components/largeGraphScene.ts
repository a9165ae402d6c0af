import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { isMarked, visEdgeStyle, visNodeStyle, type StyleContext } from './graphStyles';

/** What the large canvas draws of a node, taken from the node's style on the graph page. */
export interface SceneNode {
  id: string;
  label: string;
  radius: number;
  fill: string;
  border: string;
  borderWidth: number;
  /** Starred or stale: its border is a mark that shows at every zoom. */
  marked: boolean;
  /** Which dots are filled and stroked together, made once rather than every frame. */
  look: string;
  /** The picture drawn in place of the dot, when the avatar mode shows one. */
  picture: string | undefined;
  fontSize: number;
  fontFace: string;
  labelColour: string;
  labelStroke: string;
  labelStrokeWidth: number;
}

/** What it draws of an edge: the indexes of its ends in the node list and its stroke. */
export interface SceneEdge {
  source: number;
  target: number;
  width: number;
  colour: string;
  dashes: boolean;
  label: string | undefined;
  labelColour: string;
  labelStroke: string;
  /** Which edges are stroked together when not dimmed, made once rather than every frame. */
  stroke: string;
}

export interface GraphScene {
  nodes: SceneNode[];
  edges: SceneEdge[];
  /** A node's index in `nodes` by its id. */
  index: ReadonlyMap<string, number>;
}

export type SceneContext = Omit<StyleContext, 'active' | 'shadows'>;

/**
 * The drawing of a graph without a hovered or selected node: which node is lit is applied at
 * drawing time, so that a hover does not make 20,000 styles anew. Edges whose ends are not both
 * in the graph are left out.
 */
export function buildScene(nodes: readonly GraphNode[], edges: readonly GraphEdge[], context: SceneContext): GraphScene {
  const styleContext: StyleContext = { ...context, active: null, shadows: false };
  const index = new Map<string, number>();
  const sceneNodes: SceneNode[] = [];
  for (const node of nodes) {
    if (index.has(node.id)) continue;
    const style = visNodeStyle(node, styleContext);
    index.set(node.id, sceneNodes.length);
    sceneNodes.push({
      id: node.id,
      label: style.label,
      radius: style.size,
      fill: style.color.background,
      border: style.color.border,
      borderWidth: style.borderWidth,
      marked: isMarked(node),
      look: `${style.color.background}|${style.color.border}|${style.borderWidth}`,
      picture: style.shape === 'circularImage' ? style.image : undefined,
      fontSize: style.font.size,
      fontFace: style.font.face,
      labelColour: style.font.color,
      labelStroke: style.font.strokeColor,
      labelStrokeWidth: style.font.strokeWidth,
    });
  }
  const edgeContext = { active: null, theme: context.theme, straight: true, dynamicCurves: false };
  const sceneEdges: SceneEdge[] = [];
  for (const edge of edges) {
    const source = index.get(edge.source);
    const target = index.get(edge.target);
    if (source === undefined || target === undefined) continue;
    const style = visEdgeStyle(edge, edgeContext);
    sceneEdges.push({
      source,
      target,
      width: style.width,
      colour: style.color.color,
      dashes: style.dashes,
      label: style.label,
      labelColour: style.font.color,
      labelStroke: style.font.strokeColor,
      stroke: `1|${style.color.color}|${style.width}|${style.dashes ? 1 : 0}`,
    });
  }
  return { nodes: sceneNodes, edges: sceneEdges, index };
}
