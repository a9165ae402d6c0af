import { metadataOf, type GraphEdge, type GraphNode } from '../api/graphTypes';
import { initialOf } from '../../../entities/person';
import { nodeDrawnSize } from './graphModel';

export const GRAPH_PALETTE = {
  canvas: '#f8f7f4',
  dotGrid: 'rgba(100, 116, 139, 0.16)',
  edge: 'rgba(100, 116, 139, 0.32)',
  edgeHover: 'rgba(37, 99, 235, 0.82)',
  relationshipEdge: 'rgba(37, 99, 235, 0.92)',
  kinds: {
    self: '#0f172a',
    person: '#3b82f6',
    organization: '#10b981',
    project: '#8b5cf6',
    tag: '#94a3b8',
  } as Readonly<Record<string, string>>,
  other: '#94a3b8',
} as const;

export type GraphTheme = 'light' | 'dark';

/** The canvas colours that change with the page's theme; the node kinds keep theirs. */
export interface GraphThemeColours {
  canvas: string;
  dotGrid: string;
  edge: string;
  edgeHover: string;
  relationshipEdge: string;
  dimmedEdge: string;
  /** The owner's dot: dark on the light canvas, light on the dark one. */
  self: string;
  nodeBorder: string;
  label: { overview: string; detail: string; lit: string; dimmed: string; stroke: string };
  edgeLabel: { color: string; dimmed: string; stroke: string };
  shadow: string;
}

export const GRAPH_THEMES: Readonly<Record<GraphTheme, GraphThemeColours>> = {
  light: {
    canvas: GRAPH_PALETTE.canvas,
    dotGrid: GRAPH_PALETTE.dotGrid,
    edge: GRAPH_PALETTE.edge,
    edgeHover: GRAPH_PALETTE.edgeHover,
    relationshipEdge: GRAPH_PALETTE.relationshipEdge,
    dimmedEdge: 'rgba(148,163,184,0.18)',
    self: '#0f172a',
    nodeBorder: '#ffffff',
    label: { overview: 'rgba(31,41,55,0.78)', detail: 'rgba(31,41,55,0.92)', lit: '#1f2937', dimmed: 'rgba(31,41,55,0.14)', stroke: 'rgba(255,255,255,0.9)' },
    edgeLabel: { color: 'rgba(31,41,55,0.7)', dimmed: 'rgba(31,41,55,0.12)', stroke: 'rgba(255,255,255,0.82)' },
    shadow: 'rgba(15,23,42,0.18)',
  },
  dark: {
    canvas: '#0b0f13',
    dotGrid: 'rgba(148, 163, 184, 0.14)',
    edge: 'rgba(148, 163, 184, 0.34)',
    edgeHover: 'rgba(147, 197, 253, 0.9)',
    relationshipEdge: 'rgba(96, 165, 250, 0.88)',
    dimmedEdge: 'rgba(100,116,139,0.2)',
    self: '#e2e8f0',
    nodeBorder: '#0b0f13',
    label: { overview: 'rgba(243,246,248,0.82)', detail: 'rgba(243,246,248,0.95)', lit: '#f3f6f8', dimmed: 'rgba(243,246,248,0.16)', stroke: 'rgba(11,15,19,0.9)' },
    edgeLabel: { color: 'rgba(226,232,240,0.8)', dimmed: 'rgba(226,232,240,0.12)', stroke: 'rgba(11,15,19,0.85)' },
    shadow: 'rgba(0,0,0,0.5)',
  },
};

export const DETAIL_SCALE = 0.82;

/** The canvas's background: the theme's paper with a faint grid of dots. */
export function graphSurfaceStyle(theme: GraphTheme): { backgroundColor: string; backgroundImage: string; backgroundSize: string } {
  const colours = GRAPH_THEMES[theme];
  return {
    backgroundColor: colours.canvas,
    backgroundImage: `radial-gradient(circle, ${colours.dotGrid} 1px, transparent 1px)`,
    backgroundSize: '28px 28px',
  };
}

const FONT_FACE = 'Inter, ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, sans-serif';
const STARRED_BORDER = '#f59e0b';
const STALE_BORDER = '#ef4444';
const DIMMED_OPACITY = 0.18;

/** A node's own colour, else the colour of its kind (the owner's follows the theme). */
export function nodeColor(node: Pick<GraphNode, 'type' | 'color'>, theme: GraphTheme = 'light'): string {
  if (typeof node.color === 'string' && node.color !== '') return node.color;
  if (node.type === 'self') return GRAPH_THEMES[theme].self;
  return GRAPH_PALETTE.kinds[node.type] ?? GRAPH_PALETTE.other;
}

function circleColor(node: GraphNode, theme: GraphTheme): string {
  const metadata = metadataOf(node);
  const colors = metadata['tag_colors'];
  const first = Array.isArray(colors) ? colors[0] : undefined;
  if (typeof first === 'string' && first !== '') return first;
  const single = metadata['tag_color'];
  if (typeof single === 'string' && single !== '') return single;
  return nodeColor(node, theme);
}

export interface StyleContext {
  avatarMode: boolean;
  circleColorMode: boolean;
  detail: boolean;
  /** The hovered, dragged or selected node and its direct neighbours, or null. */
  active: { id: string; lit: ReadonlySet<string> } | null;
  /** The picture for a stored avatar, or null when it may not be shown. */
  avatarSource: (avatar: string) => string | null;
  /** The page's theme; light when not given. */
  theme?: GraphTheme;
  /**
   * Whether persons cast their shadow at the detail level; not on a large graph, where a
   * blurred shadow per node makes a drawing take seconds without a graphics card.
   */
  shadows?: boolean;
}

export interface VisNodeStyle {
  id: string;
  label: string;
  size: number;
  shape: 'dot' | 'circularImage';
  /** Always present, so that a picture taken away is taken away from the drawn node too. */
  image: string | undefined;
  color: { background: string; border: string; highlight: { background: string; border: string }; hover: { background: string; border: string } };
  borderWidth: number;
  borderWidthSelected: number;
  opacity: number;
  font: { face: string; color: string; size: number; strokeWidth: number; strokeColor: string };
  shadow: { enabled: boolean; color: string; size: number; x: number; y: number };
  chosen: boolean;
}

export interface VisEdgeStyle {
  id: string;
  from: string;
  to: string;
  label?: string;
  width: number;
  color: { color: string; hover: string; highlight: string; opacity: number };
  font: { color: string; size: number; align: 'middle'; strokeWidth: number; strokeColor: string };
  dashes: boolean;
  smooth: { enabled: true; type: 'dynamic' | 'continuous'; roundness: number } | false;
  arrows: { to: { enabled: false }; from: { enabled: false }; middle: { enabled: false } };
  chosen: boolean;
}

/** The initial of a name for a picture that may not be shown, as every avatar takes it; "?" for none. */
export function initialsOf(label: string): string {
  return initialOf(label) || '?';
}

const escapeXml = (text: string): string =>
  text.replace(/[<>&'"]/g, (char) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', "'": '&apos;', '"': '&quot;' })[char] ?? char);

/** A round picture with the initial, drawn from inline data so nothing is fetched. */
export function initialsPicture(label: string, background: string): string {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">` +
    `<rect width="96" height="96" fill="${escapeXml(background)}"/>` +
    `<text x="48" y="50" font-family="sans-serif" font-size="44" font-weight="600" fill="#ffffff" ` +
    `text-anchor="middle" dominant-baseline="middle">${escapeXml(initialsOf(label))}</text></svg>`;
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

function pictureOf(node: GraphNode, context: StyleContext, background: string): string | undefined {
  if (!context.avatarMode || (node.type !== 'self' && node.type !== 'person')) return undefined;
  const avatar = node.avatar;
  if (typeof avatar !== 'string' || avatar.trim() === '') return undefined;
  return context.avatarSource(avatar) ?? initialsPicture(node.label, background);
}

/** A starred person and one not contacted for three months carry a border of their own. */
function marksOf(node: GraphNode): { starred: boolean; stale: boolean } {
  if (node.type !== 'person') return { starred: false, stale: false };
  const metadata = metadataOf(node);
  return { starred: metadata['is_starred'] === true, stale: metadata['is_stale_90d'] === true };
}

export function isMarked(node: GraphNode): boolean {
  const { starred, stale } = marksOf(node);
  return starred || stale;
}

export function visNodeStyle(node: GraphNode, context: StyleContext): VisNodeStyle {
  const theme = context.theme ?? 'light';
  const colours = GRAPH_THEMES[theme];
  const isPerson = node.type === 'person';
  const { starred, stale } = marksOf(node);
  const background = context.circleColorMode && isPerson ? circleColor(node, theme) : nodeColor(node, theme);
  const marked = starred || stale;
  const borderWidth = marked ? (context.detail ? 3 : 2.5) : 1.5;
  const border = starred ? STARRED_BORDER : stale ? STALE_BORDER : colours.nodeBorder;
  const dimmed = context.active !== null && !context.active.lit.has(node.id);
  const self = node.type === 'self';
  const picture = pictureOf(node, context, background);
  const style: VisNodeStyle = {
    id: node.id,
    label: node.label,
    size: nodeDrawnSize(node),
    shape: picture === undefined ? 'dot' : 'circularImage',
    image: picture,
    color: {
      background,
      border,
      highlight: { background, border: '#ffffff' },
      hover: { background, border },
    },
    borderWidth,
    borderWidthSelected: borderWidth + 1,
    opacity: dimmed ? DIMMED_OPACITY : 1,
    font: {
      face: FONT_FACE,
      color: context.active !== null ? (dimmed ? colours.label.dimmed : colours.label.lit) : context.detail ? colours.label.detail : colours.label.overview,
      size: context.detail ? (self ? 15 : 13) : self ? 14 : 12,
      strokeWidth: context.detail ? 4 : 3,
      strokeColor: colours.label.stroke,
    },
    shadow: {
      enabled: context.detail && (self || isPerson) && context.shadows !== false,
      color: colours.shadow,
      size: 10,
      x: 0,
      y: 3,
    },
    chosen: true,
  };
  return style;
}

/**
 * Above this many drawn edges the curves no longer carry a physics support point each: with
 * thousands of edges those points more than double the bodies the simulation moves.
 */
export const DYNAMIC_CURVE_EDGE_LIMIT = 600;

/**
 * Above this many nodes the canvas draws the native layout as it is, without a simulation:
 * one on the page's only thread freezes the window for seconds at this size.
 */
export const FIXED_LAYOUT_NODE_LIMIT = 300;

export interface EdgeStyleContext {
  active: StyleContext['active'];
  /** Whether curves are laid out by the simulation ("dynamic") or drawn from their ends. */
  dynamicCurves: boolean;
  /** Straight lines in place of curves, for graphs too large to draw thousands of curves. */
  straight?: boolean;
  theme?: GraphTheme;
}

export function visEdgeStyle(edge: GraphEdge, context: EdgeStyleContext): VisEdgeStyle {
  const colours = GRAPH_THEMES[context.theme ?? 'light'];
  const relationship = edge.type === 'relationship';
  const dimmed = context.active !== null && edge.source !== context.active.id && edge.target !== context.active.id;
  const label = relationship ? (edge.label ?? edge.relation_type ?? undefined) : undefined;
  const style: VisEdgeStyle = {
    id: edge.id,
    from: edge.source,
    to: edge.target,
    width: dimmed ? 0.5 : relationship ? Math.max(1.5, edge.strength ?? 2) : 1.2,
    color: {
      color: dimmed ? colours.dimmedEdge : relationship ? colours.relationshipEdge : colours.edge,
      hover: colours.edgeHover,
      highlight: colours.edgeHover,
      opacity: dimmed ? 0.16 : 1,
    },
    font: {
      color: dimmed ? colours.edgeLabel.dimmed : colours.edgeLabel.color,
      size: 11,
      align: 'middle',
      strokeWidth: 4,
      strokeColor: colours.edgeLabel.stroke,
    },
    dashes: edge.type === 'person_tag',
    smooth: context.straight === true ? false : { enabled: true, type: context.dynamicCurves ? 'dynamic' : 'continuous', roundness: 0.22 },
    arrows: { to: { enabled: false }, from: { enabled: false }, middle: { enabled: false } },
    chosen: true,
  };
  if (label !== undefined && label !== '') style.label = label;
  return style;
}

/**
 * The active node and its direct neighbours over the visible edges; none when the active node
 * is not among the visible nodes (a filter hides it, or it is gone), which then dims nothing.
 */
export function litAround(
  activeId: string | null,
  nodes: ReadonlyArray<Pick<GraphNode, 'id'>>,
  edges: readonly GraphEdge[],
): StyleContext['active'] {
  if (activeId === null || !nodes.some((node) => node.id === activeId)) return null;
  const lit = new Set<string>([activeId]);
  for (const edge of edges) {
    if (edge.source === activeId) lit.add(edge.target);
    if (edge.target === activeId) lit.add(edge.source);
  }
  return { id: activeId, lit };
}

export const NETWORK_OPTIONS = {
  autoResize: true,
  interaction: {
    hover: true,
    hoverConnectedEdges: false,
    multiselect: false,
    navigationButtons: false,
    selectConnectedEdges: false,
    keyboard: false,
    tooltipDelay: 120,
  },
  physics: {
    enabled: true,
    maxVelocity: 22,
    minVelocity: 0.45,
    solver: 'barnesHut',
    stabilization: { enabled: true, iterations: 160, updateInterval: 20, fit: false },
    barnesHut: {
      gravitationalConstant: -4400,
      centralGravity: 0.1,
      springLength: 108,
      springConstant: 0.028,
      damping: 0.38,
      avoidOverlap: 0.32,
    },
  },
  layout: { improvedLayout: true },
  nodes: { chosen: true },
  edges: { chosen: true, arrows: { to: { enabled: false }, from: { enabled: false }, middle: { enabled: false } } },
} as const;
