import { useEffect, useMemo, useRef, useState } from 'react';
import { useDocumentTheme } from '../hooks/useDocumentTheme';
import { drawLargeGraph } from './drawLargeGraph';
import type { GraphCanvasProps } from './graphCanvasProps';
import { DETAIL_SCALE, graphSurfaceStyle, litAround } from './graphStyles';
import { boundsOf, centredOn, fitView, zoomAround, type GraphView } from './graphView';
import { buildScene } from './largeGraphScene';
import { drawnAlready, drawnNow, freshLive, pictureOf, placedOf, sameDrawn, surfaceOf, type Live } from './largeGraphLive';
import { useGraphGestures } from './useGraphGestures';

const ZOOM_STEP = 1.25;
/**
 * A new scene of more nodes than this is drawn in two frames, its edges and then its nodes over
 * them, on a surface of its own that is shown once both are there.
 */
const SPLIT_NODES = 2000;
const FOCUS_SCALE = 1.1;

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
  const liveRef = useRef<Live>(freshLive());

  const scene = useMemo(
    () => buildScene(nodes, edges, { avatarMode, circleColorMode, detail, avatarSource, theme }),
    [nodes, edges, avatarMode, circleColorMode, detail, avatarSource, theme],
  );
  const pointedId = hoveredId ?? draggedId;
  const activeId = pointedId ?? markedId;
  const active = useMemo(() => litAround(activeId, nodes, edges), [activeId, nodes, edges]);

  // What the next frame draws; read when it is drawn, so one frame serves every change before it.
  const drawingRef = useRef({ scene, active, markedId, pointedId, theme });
  drawingRef.current = { scene, active, markedId, pointedId, theme };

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
    const shown = canvas.getContext('2d');
    if (shown === null) return;
    const now = drawnNow(live, current);
    const nodesLeft = live.halfDrawn !== null && sameDrawn(live.halfDrawn, now);
    const split = !nodesLeft && current.scene !== live.sceneDrawn && current.scene.nodes.length > SPLIT_NODES;
    const part = nodesLeft ? 'nodes' : split ? 'edges' : undefined;
    const buffer = part === undefined ? null : surfaceOf(live, 'buffer', canvas.width, canvas.height);
    const context = buffer ?? shown;
    live.halfDrawn = split && buffer !== null ? now : null;
    live.drawn = split && buffer !== null ? null : now;
    if (!split || buffer === null) live.sceneDrawn = current.scene;
    drawLargeGraph(context, current.scene, placed.xs, placed.ys, {
      view: live.view,
      width,
      height,
      ratio,
      active: current.active,
      selectedId: current.markedId,
      pointedId: current.pointedId,
      theme: current.theme,
      picture: (source) => pictureOf(live, source, redraw),
      layer: (layerWidth, layerHeight) => surfaceOf(live, 'layer', layerWidth, layerHeight),
      part: buffer === null ? undefined : part,
    });
    if (buffer !== null && part === 'edges') requestDraw();
    if (buffer !== null && part === 'nodes') {
      shown.setTransform(1, 0, 0, 1, 0, 0);
      shown.clearRect(0, 0, canvas.width, canvas.height);
      shown.drawImage(buffer.canvas, 0, 0);
    }
    // For the end-to-end checks: a canvas at rest draws no frame.
    live.draws += 1;
    const container = containerRef.current;
    if (container !== null) container.dataset['draws'] = String(live.draws);
  };

  // A change asks for a frame; one that the last frame drew already (the frame came between
  // the render and its effect) asks for none.
  const requestDraw = (): void => {
    const live = liveRef.current;
    if (live.frame !== undefined || drawnAlready(live, drawingRef.current)) return;
    live.frame = window.requestAnimationFrame(draw);
  };

  // A picture came: what was drawn without it is drawn again.
  const redraw = (): void => {
    liveRef.current.drawn = null;
    requestDraw();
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
    Object.assign(container, { graphPositions: () => live.places.snapshot(), graphView: () => live.view });
    return () => {
      observer?.disconnect();
      if (live.frame !== undefined) window.cancelAnimationFrame(live.frame);
      live.frame = undefined;
      live.places.clear();
      live.placed = null;
      live.pictures.clear();
      live.surfaces.clear();
      Object.assign(container, { graphPositions: undefined, graphView: undefined });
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
  }, [active, markedId, pointedId, theme]);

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

  const gestures = useGraphGestures({
    canvasRef,
    liveRef,
    scene: () => drawingRef.current.scene,
    paint: () => {
      const current = drawingRef.current;
      return { active: current.active, selectedId: current.markedId, pointedId: current.pointedId };
    },
    setView,
    requestDraw,
    setHoveredId,
    setDraggedId,
    onSelect: (id) => onSelectRef.current(id),
  });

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
        {...gestures}
      />
    </div>
  );
}
