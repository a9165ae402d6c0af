import type { Position } from './graphDataSync';

/** Where the graph is on screen: a screen point is a graph point times `scale` plus the offset. */
export interface GraphView {
  scale: number;
  offsetX: number;
  offsetY: number;
}

export interface Bounds {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

/** How far a view may zoom out and in. */
export const MIN_SCALE = 0.002;
export const MAX_SCALE = 8;
/** A fit never zooms in past this: a graph of one node is not drawn the size of the window. */
const FIT_MAX_SCALE = 1.4;
/** Space kept free around a fitted graph, in pixels. */
const FIT_MARGIN = 24;

export const clampScale = (scale: number): number => Math.min(MAX_SCALE, Math.max(MIN_SCALE, scale));

export function toScreen(view: GraphView, at: Position): Position {
  return { x: at.x * view.scale + view.offsetX, y: at.y * view.scale + view.offsetY };
}

export function toGraph(view: GraphView, at: Position): Position {
  return { x: (at.x - view.offsetX) / view.scale, y: (at.y - view.offsetY) / view.scale };
}

/** The box holding every given point grown by its radius, or null for none. */
export function boundsOf(xs: ArrayLike<number>, ys: ArrayLike<number>, radii: ArrayLike<number>): Bounds | null {
  if (xs.length === 0) return null;
  const bounds: Bounds = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  for (let index = 0; index < xs.length; index += 1) {
    const x = xs[index]!;
    const y = ys[index]!;
    const r = radii[index] ?? 0;
    if (x - r < bounds.minX) bounds.minX = x - r;
    if (x + r > bounds.maxX) bounds.maxX = x + r;
    if (y - r < bounds.minY) bounds.minY = y - r;
    if (y + r > bounds.maxY) bounds.maxY = y + r;
  }
  return bounds;
}

/** The view that shows the whole box in a surface of the given size, centred. */
export function fitView(bounds: Bounds | null, width: number, height: number): GraphView {
  if (bounds === null || width <= 0 || height <= 0) return { scale: 1, offsetX: width / 2, offsetY: height / 2 };
  const spanX = Math.max(bounds.maxX - bounds.minX, 1);
  const spanY = Math.max(bounds.maxY - bounds.minY, 1);
  const room = (size: number): number => Math.max(size - 2 * FIT_MARGIN, size / 2);
  const scale = clampScale(Math.min(room(width) / spanX, room(height) / spanY, FIT_MAX_SCALE));
  return centredOn(scale, (bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2, width, height);
}

/** The view at the given scale with a graph point in the middle of the surface. */
export function centredOn(scale: number, x: number, y: number, width: number, height: number): GraphView {
  const clamped = clampScale(scale);
  return { scale: clamped, offsetX: width / 2 - x * clamped, offsetY: height / 2 - y * clamped };
}

/** The view zoomed by a factor with the given screen point kept where it is. */
export function zoomAround(view: GraphView, factor: number, screenX: number, screenY: number): GraphView {
  const scale = clampScale(view.scale * factor);
  const at = toGraph(view, { x: screenX, y: screenY });
  return { scale, offsetX: screenX - at.x * scale, offsetY: screenY - at.y * scale };
}
