import { toGraph, type GraphView } from './graphView';
import type { GraphScene } from './largeGraphScene';
import { NodeGrid } from './nodeGrid';
import { NodePlaces } from './nodePlaces';
import { paintedOver, SMALLEST_DOT, type PaintState } from './paintOrder';

/** The places of the drawn nodes in scene order, made anew when the scene or a place changes. */
export interface Placed {
  scene: GraphScene;
  version: number;
  xs: Float64Array;
  ys: Float64Array;
  radii: Float64Array;
  grid: NodeGrid | null;
}

export interface Gesture {
  pointer: number;
  node: number;
  startX: number;
  startY: number;
  lastX: number;
  lastY: number;
  moved: boolean;
}

/** What the large canvas keeps between frames, outside React's renders. */
export interface Live {
  view: GraphView | null;
  places: NodePlaces;
  placed: Placed | null;
  layoutKey: string | null;
  size: { width: number; height: number; ratio: number };
  frame: number | undefined;
  gesture: Gesture | null;
  pictures: Map<string, HTMLImageElement>;
  /** How many frames were drawn. */
  draws: number;
  /** What the last frame drew, or null before the first and when it must be drawn again. */
  drawn: Drawn | null;
  /**
   * Surfaces besides the canvas, made the first time they are asked for: the one a drawing's
   * edges may be stroked on (DrawState.layer), and the one a graph drawn in two frames is
   * drawn on before it is shown.
   */
  surfaces: Map<'layer' | 'buffer', HTMLCanvasElement>;
  /** What the last frame drew the edges of, leaving its nodes to the next; or null. */
  halfDrawn: Drawn | null;
  /** The scene whose nodes were drawn last. */
  sceneDrawn: GraphScene | null;
}

/** What a frame draws: the page's part (the scene, the lit and marked nodes, …) and the canvas's own. */
export interface Drawn {
  drawing: Readonly<Record<string, unknown>>;
  version: number;
  view: GraphView | null;
  size: Live['size'];
}

/** What a frame would draw now. */
export function drawnNow(live: Live, drawing: Readonly<Record<string, unknown>>): Drawn {
  return { drawing: { ...drawing }, version: live.places.version, view: live.view, size: live.size };
}

/** Whether two frames draw the same. */
export function sameDrawn(a: Drawn, b: Drawn): boolean {
  if (a.version !== b.version || a.view !== b.view || a.size !== b.size) return false;
  const keys = Object.keys(a.drawing);
  return keys.length === Object.keys(b.drawing).length && keys.every((key) => Object.is(a.drawing[key], b.drawing[key]));
}

/** Whether the last frame drew what a frame would draw now, so that drawing again would change nothing. */
export function drawnAlready(live: Live, drawing: Readonly<Record<string, unknown>>): boolean {
  return live.drawn !== null && sameDrawn(live.drawn, drawnNow(live, drawing));
}

export function placedOf(live: Live, scene: GraphScene): Placed {
  const current = live.placed;
  if (current !== null && current.scene === scene && current.version === live.places.version) return current;
  const count = scene.nodes.length;
  const xs = new Float64Array(count);
  const ys = new Float64Array(count);
  const radii = new Float64Array(count);
  scene.nodes.forEach((node, index) => {
    const at = live.places.get(node.id);
    xs[index] = at?.x ?? 0;
    ys[index] = at?.y ?? 0;
    radii[index] = node.radius;
  });
  live.placed = { scene, version: live.places.version, xs, ys, radii, grid: null };
  return live.placed;
}

/** A canvas's state before anything is drawn. */
export function freshLive(): Live {
  return {
    view: null,
    places: new NodePlaces(),
    placed: null,
    layoutKey: null,
    size: { width: 0, height: 0, ratio: 1 },
    frame: undefined,
    gesture: null,
    pictures: new Map(),
    draws: 0,
    drawn: null,
    surfaces: new Map(),
    halfDrawn: null,
    sceneDrawn: null,
  };
}

/**
 * The node under a point of the surface, or -1: the one whose drawn edge is nearest, within
 * `slack` pixels; of nodes equally near, the one drawn on top.
 */
export function nodeAt(live: Live, scene: GraphScene, paint: Omit<PaintState, 'scale'>, x: number, y: number, slack: number): number {
  const view = live.view;
  if (view === null) return -1;
  const placed = placedOf(live, scene);
  placed.grid ??= new NodeGrid(placed.xs, placed.ys, placed.radii);
  const at = toGraph(view, { x, y });
  const state: PaintState = { ...paint, scale: view.scale };
  return placed.grid.nearest(at.x, at.y, {
    least: SMALLEST_DOT / view.scale,
    slack: slack / view.scale,
    over: (a, b) => paintedOver(scene, a, b, state),
  });
}

/** A node's picture once loaded; it is asked for the first time a node needs it on screen. */
export function pictureOf(live: Live, source: string, loaded: () => void): HTMLImageElement | null {
  let image = live.pictures.get(source);
  if (image === undefined) {
    image = new Image();
    image.decoding = 'async';
    image.onload = loaded;
    image.src = source;
    live.pictures.set(source, image);
  }
  return image.complete && image.naturalWidth > 0 ? image : null;
}

/** One of the surfaces besides the canvas, as large as asked (in device pixels). */
export function surfaceOf(live: Live, name: 'layer' | 'buffer', width: number, height: number): CanvasRenderingContext2D | null {
  let surface = live.surfaces.get(name);
  if (surface === undefined) {
    surface = document.createElement('canvas');
    live.surfaces.set(name, surface);
  }
  if (surface.width !== width) surface.width = width;
  if (surface.height !== height) surface.height = height;
  return surface.getContext('2d');
}
