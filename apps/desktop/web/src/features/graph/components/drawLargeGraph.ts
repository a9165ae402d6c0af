import { GRAPH_THEMES, type GraphTheme, type StyleContext } from './graphStyles';
import type { GraphView } from './graphView';
import type { GraphScene } from './largeGraphScene';
import { drawnRadius, Layer, layerOf, PICTURE_DOT, SMALLEST_DOT, type PaintState } from './paintOrder';
import { clipLine, lineLooks, lineResolution } from './edgeLines';

export interface DrawState {
  view: GraphView;
  /** The surface in page pixels, and how many device pixels make one. */
  width: number;
  height: number;
  ratio: number;
  active: StyleContext['active'];
  selectedId: string | null;
  /** The node under the pointer or dragged, drawn over every other. */
  pointedId: string | null;
  theme: GraphTheme;
  /** A loaded picture, or null while it loads or cannot be shown. */
  picture: (source: string) => CanvasImageSource | null;
  /**
   * A clear surface of this many device pixels, for edges too many to stroke at full
   * resolution (see edgeLines.ts), or null; without one they are stroked at full resolution.
   */
  layer?: (width: number, height: number) => CanvasRenderingContext2D | null;
  /**
   * One part of the drawing alone: the edges on a cleared surface, or the nodes over what is
   * there (a large graph drawn in two frames); both when not given.
   */
  part?: 'edges' | 'nodes';
}

/** The opacity of a node that is not lit while another is. */
const DIMMED_NODE_OPACITY = 0.18;
const DIMMED_EDGE_OPACITY = 0.16;
const DIMMED_EDGE_WIDTH = 0.5;
/** Below this radius on screen a node has no plain border: it would not show. */
const DETAILED_DOT = 3;
/** A mark's ring is never thinner than this on screen. */
const SMALLEST_RING = 1;
const SELECTED_RING = '#ffffff';
/** Text smaller than this on screen is not drawn, and larger is drawn at this size at most. */
const SMALLEST_TEXT = 5;
const LARGEST_TEXT = 30;
/** Thick lines go in small batches: one long path of overlapping thick lines is slow to fill. */
const THICK_BATCH = 32;
const DASH = 5;
const EDGE_FONT_SIZE = 11;
const EDGE_LABEL_STROKE = 4;
/** How far beyond the surface an edge's label may be centred and still be drawn (its text reaches in). */
const EDGE_LABEL_REACH = 120;

/** How wide a mark's ring is drawn. */
const ringWidth = (borderWidth: number, scale: number): number => Math.max(borderWidth * scale, SMALLEST_RING);
/**
 * Where a mark's ring runs: on the dot's edge, as a border, while the dot is large; outside a
 * dot drawn at its smallest, which the ring then leaves whole.
 */
const ringRadius = (r: number, ring: number): number => Math.max(r, SMALLEST_DOT + ring / 2);

interface Stroke {
  colour: string;
  width: number;
  alpha: number;
  dashes: boolean;
  lines: number[];
  /** The lines' length on screen, in all. */
  length: number;
}

/**
 * Draws a large graph for a view: only the edges and nodes that reach into it, lines of one
 * stroke together, labels and pictures only where they would be legible. The drawing costs
 * what is on screen, not what the graph holds. Returns how many nodes were drawn.
 */
export function drawLargeGraph(
  ctx: CanvasRenderingContext2D,
  scene: GraphScene,
  xs: ArrayLike<number>,
  ys: ArrayLike<number>,
  state: DrawState,
): number {
  const { view, width, height, ratio, active, theme } = state;
  const colours = GRAPH_THEMES[theme];
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  const edgesToo = state.part !== 'nodes';
  if (edgesToo) ctx.clearRect(0, 0, width, height);
  const sx = (index: number): number => xs[index]! * view.scale + view.offsetX;
  const sy = (index: number): number => ys[index]! * view.scale + view.offsetY;
  const lit = (index: number): boolean => active === null || active.lit.has(scene.nodes[index]!.id);
  const midpointShows = (source: number, target: number): boolean => {
    const x = (sx(source) + sx(target)) / 2;
    const y = (sy(source) + sy(target)) / 2;
    return x >= -EDGE_LABEL_REACH && x <= width + EDGE_LABEL_REACH && y >= -EDGE_LABEL_REACH && y <= height + EDGE_LABEL_REACH;
  };

  // Edges: the dimmed ones first, under the lit ones. A drawing of the nodes alone visits none.
  if (edgesToo) {
    const strokes = new Map<string, Stroke>();
    const labelled: number[] = [];
    const edgeText = EDGE_FONT_SIZE * view.scale;
    const line = [0, 0, 0, 0];
    scene.edges.forEach((edge, edgeIndex) => {
      // Only the part on screen is stroked: a long line's dashes and width cost by the pixel.
      if (!clipLine(sx(edge.source), sy(edge.source), sx(edge.target), sy(edge.target), width, height, 0, line)) return;
      const x1 = line[0]!;
      const y1 = line[1]!;
      const x2 = line[2]!;
      const y2 = line[3]!;
      const dimmed = active !== null && scene.nodes[edge.source]!.id !== active.id && scene.nodes[edge.target]!.id !== active.id;
      // Dimmed edges share one look; the others are grouped by the look the scene gave them.
      const key = dimmed ? (edge.dashes ? '0|dashed' : '0|solid') : edge.stroke;
      let stroke = strokes.get(key);
      if (stroke === undefined) {
        stroke = {
          colour: dimmed ? colours.dimmedEdge : edge.colour,
          width: Math.max((dimmed ? DIMMED_EDGE_WIDTH : edge.width) * view.scale, 0.3),
          alpha: dimmed ? DIMMED_EDGE_OPACITY : 1,
          dashes: edge.dashes,
          lines: [],
          length: 0,
        };
        strokes.set(key, stroke);
      }
      stroke.lines.push(x1, y1, x2, y2);
      stroke.length += Math.hypot(x2 - x1, y2 - y1);
      if (edge.label !== undefined && edgeText >= SMALLEST_TEXT && midpointShows(edge.source, edge.target)) labelled.push(edgeIndex);
    });
    const ordered = [...strokes.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    const groups = ordered.map(([, stroke]) => ({ width: stroke.width, dash: stroke.dashes ? DASH * view.scale : 0, length: stroke.length }));
    const looks = lineLooks(groups, ratio);
    const resolution = lineResolution(groups, ratio);
    const layer = resolution < 1 ? (state.layer?.(Math.ceil(width * ratio * resolution), Math.ceil(height * ratio * resolution)) ?? null) : null;
    const lines = layer ?? ctx;
    if (layer !== null) {
      layer.setTransform(ratio * resolution, 0, 0, ratio * resolution, 0, 0);
      layer.clearRect(0, 0, width, height);
    }
    lines.lineCap = 'round';
    for (const [index, [, stroke]] of ordered.entries()) {
      const look = looks[index]!;
      lines.globalAlpha = stroke.alpha;
      lines.strokeStyle = stroke.colour;
      lines.lineWidth = look.width;
      lines.setLineDash(look.dash > 0 ? [look.dash, look.dash] : []);
      const batch = look.width > 1 ? THICK_BATCH * 4 : stroke.lines.length;
      for (let start = 0; start < stroke.lines.length; start += batch) {
        lines.beginPath();
        const end = Math.min(start + batch, stroke.lines.length);
        for (let at = start; at < end; at += 4) {
          lines.moveTo(stroke.lines[at]!, stroke.lines[at + 1]!);
          lines.lineTo(stroke.lines[at + 2]!, stroke.lines[at + 3]!);
        }
        lines.stroke();
      }
    }
    if (layer !== null) {
      ctx.globalAlpha = 1;
      ctx.drawImage(layer.canvas, 0, 0, width, height);
    }
    // Labels and nodes draw solid and opaque; a drawing of the nodes alone follows the edges'
    // on the same surface, which leaves it so.
    ctx.setLineDash([]);
    ctx.globalAlpha = 1;
    if (labelled.length > 0) {
      const size = Math.min(edgeText, LARGEST_TEXT);
      ctx.font = `${size}px ${scene.nodes[0]?.fontFace ?? 'sans-serif'}`;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.lineJoin = 'round';
      ctx.lineWidth = EDGE_LABEL_STROKE * view.scale;
      for (const edgeIndex of labelled) {
        const edge = scene.edges[edgeIndex]!;
        const dimmed = active !== null && scene.nodes[edge.source]!.id !== active.id && scene.nodes[edge.target]!.id !== active.id;
        const x = (sx(edge.source) + sx(edge.target)) / 2;
        const y = (sy(edge.source) + sy(edge.target)) / 2;
        ctx.strokeStyle = edge.labelStroke;
        ctx.strokeText(edge.label!, x, y);
        ctx.fillStyle = dimmed ? colours.edgeLabel.dimmed : edge.labelColour;
        ctx.fillText(edge.label!, x, y);
      }
    }
  }

  if (state.part === 'edges') return 0;

  // Nodes in the one order that the pointer finds them in too (paintOrder): dots of one look
  // in one path, the dimmed under the lit; then pictures, the selected node and the pointed one.
  const paint: PaintState = { scale: view.scale, active, selectedId: state.selectedId, pointedId: state.pointedId };
  // Dots by look: the dimmed ones, then the lit ones.
  const dots = [new Map<string, number[]>(), new Map<string, number[]>()] as const;
  const pictured: number[] = [];
  const shown: number[] = [];
  let selected = -1;
  let pointed = -1;
  for (let index = 0; index < scene.nodes.length; index += 1) {
    const node = scene.nodes[index]!;
    const r = drawnRadius(node, view.scale);
    const x = sx(index);
    const y = sy(index);
    if (x + r < 0 || x - r > width || y + r < 0 || y - r > height) continue;
    shown.push(index);
    const layer = layerOf(node, paint);
    if (layer === Layer.pointed) pointed = index;
    else if (layer === Layer.selected) selected = index;
    else if (layer === Layer.picture) pictured.push(index);
    else {
      const looks = dots[lit(index) ? 1 : 0];
      const list = looks.get(node.look);
      if (list === undefined) looks.set(node.look, [index]);
      else list.push(index);
    }
  }
  const circle = (index: number, r: number): void => {
    ctx.moveTo(sx(index) + r, sy(index));
    ctx.arc(sx(index), sy(index), r, 0, Math.PI * 2);
  };
  for (const [, list] of dots.flatMap((looks) => [...looks.entries()].sort(([a], [b]) => (a < b ? -1 : 1)))) {
    const first = scene.nodes[list[0]!]!;
    ctx.globalAlpha = lit(list[0]!) ? 1 : DIMMED_NODE_OPACITY;
    ctx.beginPath();
    let detailed = 0;
    for (const index of list) {
      const r = drawnRadius(scene.nodes[index]!, view.scale);
      if (r >= DETAILED_DOT) detailed += 1;
      circle(index, r);
    }
    ctx.fillStyle = first.fill;
    ctx.fill();
    ctx.strokeStyle = first.border;
    if (first.marked) {
      // A mark shows at every zoom: a ring round the dot, however small.
      const ring = ringWidth(first.borderWidth, view.scale);
      ctx.beginPath();
      for (const index of list) circle(index, ringRadius(drawnRadius(scene.nodes[index]!, view.scale), ring));
      ctx.lineWidth = ring;
      ctx.stroke();
    } else if (detailed > 0) {
      // A plain border only where it would show; the path filled serves when it shows on all.
      if (detailed < list.length) {
        ctx.beginPath();
        for (const index of list) {
          const r = drawnRadius(scene.nodes[index]!, view.scale);
          if (r >= DETAILED_DOT) circle(index, r);
        }
      }
      ctx.lineWidth = Math.max(first.borderWidth * view.scale, 0.5);
      ctx.stroke();
    }
  }
  const single = (index: number, isSelected: boolean): void => {
    const node = scene.nodes[index]!;
    const r = drawnRadius(node, view.scale);
    const x = sx(index);
    const y = sy(index);
    ctx.globalAlpha = lit(index) ? 1 : DIMMED_NODE_OPACITY;
    ctx.beginPath();
    ctx.arc(x, y, r, 0, Math.PI * 2);
    ctx.fillStyle = node.fill;
    ctx.fill();
    const picture = node.picture !== undefined && r >= PICTURE_DOT ? state.picture(node.picture) : null;
    if (picture !== null) {
      ctx.save();
      ctx.clip();
      ctx.drawImage(picture, x - r, y - r, r * 2, r * 2);
      ctx.restore();
    }
    if (!isSelected && !node.marked) {
      if (r < DETAILED_DOT) return;
      ctx.beginPath();
      ctx.arc(x, y, r, 0, Math.PI * 2);
      ctx.strokeStyle = node.border;
      ctx.lineWidth = Math.max(node.borderWidth * view.scale, 0.5);
      ctx.stroke();
      return;
    }
    const ring = ringWidth(isSelected ? node.borderWidth + 1 : node.borderWidth, view.scale);
    const around = ringRadius(r, ring);
    if (isSelected && r < DETAILED_DOT) {
      // The white ring round a small dot would vanish into a light canvas: an edge in the dot's
      // own colour round it shows it.
      ctx.beginPath();
      ctx.arc(x, y, around + ring / 2 + SMALLEST_RING / 2, 0, Math.PI * 2);
      ctx.strokeStyle = node.fill;
      ctx.lineWidth = SMALLEST_RING;
      ctx.stroke();
    }
    ctx.beginPath();
    ctx.arc(x, y, around, 0, Math.PI * 2);
    ctx.strokeStyle = isSelected ? SELECTED_RING : node.border;
    ctx.lineWidth = ring;
    ctx.stroke();
  };
  for (const index of pictured) single(index, false);
  if (selected >= 0) single(selected, true);
  if (pointed >= 0) single(pointed, scene.nodes[pointed]!.id === state.selectedId);
  ctx.globalAlpha = 1;

  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  ctx.lineJoin = 'round';
  for (const index of shown) {
    const node = scene.nodes[index]!;
    const wanted = node.fontSize * view.scale;
    if (node.label === '' || wanted < SMALLEST_TEXT) continue;
    const r = drawnRadius(node, view.scale);
    const x = sx(index);
    const y = sy(index) + r + 2;
    ctx.font = `${Math.min(wanted, LARGEST_TEXT)}px ${node.fontFace}`;
    ctx.lineWidth = node.labelStrokeWidth * view.scale;
    ctx.strokeStyle = node.labelStroke;
    ctx.strokeText(node.label, x, y);
    ctx.fillStyle = active === null ? node.labelColour : lit(index) ? colours.label.lit : colours.label.dimmed;
    ctx.fillText(node.label, x, y);
  }
  return shown.length;
}
