import { useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useDocumentTheme } from '../hooks/useDocumentTheme';
import { drawLargeGraph, SMALLEST_DOT } from './drawLargeGraph';
import type { GraphCanvasProps } from './graphCanvasProps';
import { DETAIL_SCALE, graphSurfaceStyle, litAround } from './graphStyles';
import { boundsOf, centredOn, fitView, toGraph, zoomAround, type GraphView } from './graphView';
import { buildScene, type GraphScene } from './largeGraphScene';
import { NodeGrid } from './nodeGrid';
import { NodePlaces } from './nodePlaces';

/** How far the pointer moves before a press becomes a drag, in pixels. */
const DRAG_START = 4;
/** How far beyond a dot's edge the pointer still finds it, in pixels. */
const HIT_SLACK = 3;
const ZOOM_STEP = 1.25;
const FOCUS_SCALE = 1.1;

/** The places of the drawn nodes in scene order, made anew when the scene or a place changes. */
interface Placed {
  scene: GraphScene;
  version: number;
  xs: Float64Array;
  ys: Float64Array;
  radii: Float64Array;
  grid: NodeGrid | null;
}

interface Gesture {
  pointer: number;
  node: number;
  startX: number;
  startY: number;
  lastX: number;
  lastY: number;
  moved: boolean;
}

interface Live {
  view: GraphView | null;
  places: NodePlaces;
  placed: Placed | null;
  layoutKey: string | null;
  size: { width: number; height: number; ratio: number };
  frame: number | undefined;
  gesture: Gesture | null;
  pictures: Map<string, HTMLImageElement>;
}

function placedOf(live: Live, scene: GraphScene): Placed {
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

/**
 * The canvas for a graph too large for the simulation: nodes stay where the native layout put
 * them (or where they were dragged), and every drawing costs what is on screen. Nothing runs
 * while nothing changes; a hover, a drag or a zoom draws one frame.
 */
export function LargeGraphCanvas(props: GraphCanvasProps): JSX.Element {
  const { nodes, edges, layoutKey, avatarMode, circleColorMode, selectedId, avatarSource, onSelect } = props;
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const theme = useDocumentTheme();
  const [detail, setDetail] = useState(false);
  const [hoveredId, setHoveredId] = useState<string | null>(null);
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [markedId, setMarkedId] = useState<string | null>(selectedId);
  const onSelectRef = useRef(onSelect);
  onSelectRef.current = onSelect;
  const liveRef = useRef<Live>({
    view: null,
    places: new NodePlaces(),
    placed: null,
    layoutKey: null,
    size: { width: 0, height: 0, ratio: 1 },
    frame: undefined,
    gesture: null,
    pictures: new Map(),
  });

  const scene = useMemo(
    () => buildScene(nodes, edges, { avatarMode, circleColorMode, detail, avatarSource, theme }),
    [nodes, edges, avatarMode, circleColorMode, detail, avatarSource, theme],
  );
  const activeId = hoveredId ?? draggedId ?? markedId;
  const active = useMemo(() => litAround(activeId, edges), [activeId, edges]);

  // What the next frame draws; read when it is drawn, so one frame serves every change before it.
  const drawingRef = useRef({ scene, active, markedId, theme });
  drawingRef.current = { scene, active, markedId, theme };

  const followLevel = (view: GraphView): void => {
    const level = view.scale >= DETAIL_SCALE;
    setDetail((current) => (current === level ? current : level));
  };

  const draw = (): void => {
    const live = liveRef.current;
    live.frame = undefined;
    const canvas = canvasRef.current;
    const { width, height, ratio } = live.size;
    if (canvas === null || width === 0 || height === 0) return;
    const current = drawingRef.current;
    const placed = placedOf(live, current.scene);
    if (live.view === null) {
      live.view = fitView(boundsOf(placed.xs, placed.ys, placed.radii), width, height);
      followLevel(live.view);
    }
    const context = canvas.getContext('2d');
    if (context === null) return;
    drawLargeGraph(context, current.scene, placed.xs, placed.ys, {
      view: live.view,
      width,
      height,
      ratio,
      active: current.active,
      selectedId: current.markedId,
      theme: current.theme,
      picture: (source) => pictureOf(live, source, requestDraw),
    });
  };

  const requestDraw = (): void => {
    const live = liveRef.current;
    if (live.frame !== undefined) return;
    live.frame = window.requestAnimationFrame(draw);
  };

  const setView = (view: GraphView): void => {
    liveRef.current.view = view;
    followLevel(view);
    requestDraw();
  };

  // The surface follows the size of the page's graph area.
  useEffect(() => {
    const container = containerRef.current;
    const canvas = canvasRef.current;
    if (container === null || canvas === null) return undefined;
    const live = liveRef.current;
    const resize = (): void => {
      const width = container.clientWidth;
      const height = container.clientHeight;
      const ratio = window.devicePixelRatio || 1;
      if (width === live.size.width && height === live.size.height && ratio === live.size.ratio) return;
      const before = live.size;
      live.size = { width, height, ratio };
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      // The middle of the graph stays in the middle of the surface.
      if (live.view !== null) {
        live.view = { ...live.view, offsetX: live.view.offsetX + (width - before.width) / 2, offsetY: live.view.offsetY + (height - before.height) / 2 };
      }
      requestDraw();
    };
    resize();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(resize) : null;
    observer?.observe(container);
    Object.assign(container, { graphPositions: () => live.places.snapshot() });
    return () => {
      observer?.disconnect();
      if (live.frame !== undefined) window.cancelAnimationFrame(live.frame);
      live.frame = undefined;
      live.places.clear();
      live.placed = null;
      live.pictures.clear();
      Object.assign(container, { graphPositions: undefined });
    };
  }, []);

  // New lists: nodes go where the native layout put them; another graph is fitted afresh.
  useEffect(() => {
    const live = liveRef.current;
    const container = containerRef.current;
    if (layoutKey !== live.layoutKey) {
      live.layoutKey = layoutKey;
      live.places.clear();
      live.view = null;
    }
    const before = container?.dataset['drawnNodes'];
    live.places.follow(nodes);
    if (container !== null) {
      const drawn = scene.nodes.map((node) => node.id).join(',');
      if (drawn !== before) container.dataset['drawnNodes'] = drawn;
      // Without a simulation the graph is at rest as soon as it is in place.
      container.dataset['settled'] = 'true';
    }
    requestDraw();
  }, [nodes, layoutKey, scene]);

  useEffect(() => {
    requestDraw();
  }, [active, markedId, theme]);

  useEffect(() => setMarkedId(selectedId), [selectedId]);

  const { focusRequest, fitCounter, relayoutCounter, zoomCommand } = props;
  useEffect(() => {
    const at = focusRequest === null ? undefined : liveRef.current.places.get(focusRequest.nodeId);
    if (focusRequest === null || at === undefined) return;
    const { width, height } = liveRef.current.size;
    setView(centredOn(FOCUS_SCALE, at.x, at.y, width, height));
    setMarkedId(focusRequest.nodeId);
  }, [focusRequest]);

  const fit = (): void => {
    const live = liveRef.current;
    const placed = placedOf(live, drawingRef.current.scene);
    setView(fitView(boundsOf(placed.xs, placed.ys, placed.radii), live.size.width, live.size.height));
  };
  useEffect(() => {
    if (fitCounter > 0) fit();
  }, [fitCounter]);
  useEffect(() => {
    if (relayoutCounter === 0) return;
    // The native layout is the layout: every node goes back to its place.
    liveRef.current.places.reset();
    fit();
  }, [relayoutCounter]);
  useEffect(() => {
    const live = liveRef.current;
    if (zoomCommand === null || live.view === null) return;
    const factor = zoomCommand.direction === 'in' ? ZOOM_STEP : 1 / ZOOM_STEP;
    setView(zoomAround(live.view, factor, live.size.width / 2, live.size.height / 2));
  }, [zoomCommand]);

  // The wheel zooms round the pointer; it is taken from the page, which would scroll.
  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return undefined;
    const wheel = (event: WheelEvent): void => {
      const view = liveRef.current.view;
      if (view === null) return;
      event.preventDefault();
      const step = event.deltaMode === 1 ? 0.05 : event.deltaMode === 2 ? 1 : 0.0015;
      const box = canvas.getBoundingClientRect();
      setView(zoomAround(view, Math.exp(-event.deltaY * step), event.clientX - box.left, event.clientY - box.top));
    };
    canvas.addEventListener('wheel', wheel, { passive: false });
    return () => canvas.removeEventListener('wheel', wheel);
  }, []);

  /** The node under a point of the surface, or -1. */
  const nodeAt = (x: number, y: number): number => {
    const live = liveRef.current;
    if (live.view === null) return -1;
    const placed = placedOf(live, drawingRef.current.scene);
    placed.grid ??= new NodeGrid(placed.xs, placed.ys, placed.radii);
    const at = toGraph(live.view, { x, y });
    // A dot drawn larger than its size (the smallest dot) is found where it is drawn.
    return placed.grid.hit(at.x, at.y, (SMALLEST_DOT + HIT_SLACK) / live.view.scale);
  };
  const local = (event: ReactPointerEvent): { x: number; y: number } => {
    const box = event.currentTarget.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  };
  const setCursor = (cursor: string): void => {
    if (canvasRef.current !== null) canvasRef.current.style.cursor = cursor;
  };

  const pointerDown = (event: ReactPointerEvent<HTMLCanvasElement>): void => {
    if (event.button !== 0) return;
    const at = local(event);
    liveRef.current.gesture = { pointer: event.pointerId, node: nodeAt(at.x, at.y), startX: at.x, startY: at.y, lastX: at.x, lastY: at.y, moved: false };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const pointerMove = (event: ReactPointerEvent<HTMLCanvasElement>): void => {
    const live = liveRef.current;
    const at = local(event);
    const gesture = live.gesture;
    if (gesture === null || gesture.pointer !== event.pointerId) {
      const index = nodeAt(at.x, at.y);
      const id = index < 0 ? null : drawingRef.current.scene.nodes[index]!.id;
      setHoveredId((current) => (current === id ? current : id));
      setCursor(id === null ? 'default' : 'grab');
      return;
    }
    if (!gesture.moved && Math.hypot(at.x - gesture.startX, at.y - gesture.startY) < DRAG_START) return;
    const view = live.view;
    if (view === null) return;
    if (!gesture.moved) {
      gesture.moved = true;
      if (gesture.node >= 0) {
        setDraggedId(drawingRef.current.scene.nodes[gesture.node]!.id);
        setHoveredId(null);
      }
      setCursor('grabbing');
    }
    if (gesture.node >= 0) {
      live.places.move(drawingRef.current.scene.nodes[gesture.node]!.id, toGraph(view, at));
      requestDraw();
    } else {
      live.view = { ...view, offsetX: view.offsetX + at.x - gesture.lastX, offsetY: view.offsetY + at.y - gesture.lastY };
      requestDraw();
    }
    gesture.lastX = at.x;
    gesture.lastY = at.y;
  };
  const pointerUp = (event: ReactPointerEvent<HTMLCanvasElement>): void => {
    const live = liveRef.current;
    const gesture = live.gesture;
    if (gesture === null || gesture.pointer !== event.pointerId) return;
    live.gesture = null;
    if (!gesture.moved && gesture.node >= 0) onSelectRef.current(drawingRef.current.scene.nodes[gesture.node]!.id);
    if (gesture.moved && gesture.node >= 0) setDraggedId(null);
    setCursor(gesture.node >= 0 ? 'grab' : 'default');
  };
  const pointerLeave = (): void => {
    if (liveRef.current.gesture !== null) return;
    setHoveredId(null);
    setCursor('default');
  };

  return (
    <div
      ref={containerRef}
      className="absolute inset-0"
      data-testid="graph-canvas"
      data-node-count={nodes.length}
      style={graphSurfaceStyle(theme)}
    >
      <canvas
        ref={canvasRef}
        className="block h-full w-full touch-none"
        onPointerDown={pointerDown}
        onPointerMove={pointerMove}
        onPointerUp={pointerUp}
        onPointerCancel={pointerUp}
        onPointerLeave={pointerLeave}
      />
    </div>
  );
}

/** A node's picture once loaded; it is asked for the first time a node needs it on screen. */
function pictureOf(live: Live, source: string, loaded: () => void): HTMLImageElement | null {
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
