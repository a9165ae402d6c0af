import { useEffect, useMemo, useRef, useState } from 'react';
import { DataSet } from 'vis-data';
import { Network, type Options } from 'vis-network';
import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { useDocumentTheme } from '../hooks/useDocumentTheme';
import { applyPlan, nativePosition, planNodeSync, planSync, type Position } from './graphDataSync';
import { dedupeById } from './graphModel';
import {
  DETAIL_SCALE,
  DYNAMIC_CURVE_EDGE_LIMIT,
  FIXED_LAYOUT_NODE_LIMIT,
  GRAPH_THEMES,
  NETWORK_OPTIONS,
  litAround,
  visEdgeStyle,
  visNodeStyle,
  type StyleContext,
  type VisEdgeStyle,
  type VisNodeStyle,
} from './graphStyles';

export type ZoomCommand = { direction: 'in' | 'out'; stamp: number } | null;
export type FocusRequest = { nodeId: string; stamp: number } | null;

export interface GraphCanvasProps {
  nodes: readonly GraphNode[];
  edges: readonly GraphEdge[];
  /**
   * Which graph the lists belong to (the global graph, one ego view), or null before any. A new
   * key lays the view out afresh; new lists under the same key only change what changed.
   */
  layoutKey: string | null;
  avatarMode: boolean;
  circleColorMode: boolean;
  selectedId: string | null;
  focusRequest: FocusRequest;
  fitCounter: number;
  relayoutCounter: number;
  zoomCommand: ZoomCommand;
  avatarSource: (avatar: string) => string | null;
  onSelect: (nodeId: string) => void;
}

const EASING = 'easeInOutQuad' as const;
const LONGEST_SIMULATION_MS = 12_000;
const PHYSICS_OFF = { physics: { enabled: false } } as Options;
const PHYSICS_ON = { physics: { enabled: true } } as Options;
// A large graph is drawn without its edges while it is dragged or zoomed: each frame would
// otherwise stroke thousands of them.
const LARGE_INTERACTION = { interaction: { hideEdgesOnDrag: true, hideEdgesOnZoom: true } } as Options;
const SMALL_INTERACTION = { interaction: { hideEdgesOnDrag: false, hideEdgesOnZoom: false } } as Options;

type Drawn = VisNodeStyle & Partial<Position>;

interface Canvas {
  network: Network;
  nodes: DataSet<Drawn, 'id'>;
  edges: DataSet<VisEdgeStyle, 'id'>;
  /** The styles each data set holds, without positions. */
  lastNodes: Map<string, Drawn>;
  lastEdges: Map<string, VisEdgeStyle>;
  /** The native position each drawn node was last put at. */
  lastPositions: Map<string, Position>;
  /** The graph laid out last and whether it is drawn where the native layout put it. */
  layout: { key: string | null; fixed: boolean };
  /** Animation of the fit that follows the running simulation's rest, if one is due. */
  pendingFit: number | null;
  /**
   * While a large graph is being put in place a slice at a time: what to do once its nodes are
   * all in (fit the view) and once everything is (count it as at rest).
   */
  building: { nodesIn: (() => void) | null; allIn: () => void } | null;
  /** The next slice's timer. */
  sliceTimer: number | undefined;
}

/** Items a large graph puts in place per slice, so that no frame waits for thousands. */
const NODE_SLICE = 1_000;
const EDGE_SLICE = 3_000;
/** Below this many new items everything is put in place at once. */
const SLICED_ABOVE = 2_000;

function slices<T>(items: readonly T[], size: number): T[][] {
  const out: T[][] = [];
  for (let start = 0; start < items.length; start += size) out.push(items.slice(start, start + size));
  return out;
}

const withoutPosition = (item: Drawn): Drawn => {
  if (item.x === undefined && item.y === undefined) return item;
  const { x: _x, y: _y, ...style } = item;
  return style;
};

/**
 * The force-directed canvas. The network and its data sets are made once per mount and let go
 * when the page is left; new lists, filters, modes, hover and zoom level only change the items
 * that differ. Large graphs are drawn where the native layout placed them, without a
 * simulation; small ones settle under the simulation once and then stay still.
 */
export function GraphCanvas(props: GraphCanvasProps): JSX.Element {
  const { nodes, edges, layoutKey, avatarMode, circleColorMode, selectedId, avatarSource, onSelect } = props;
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<Canvas | null>(null);
  const draggingRef = useRef(false);
  const detailRef = useRef(false);
  const onSelectRef = useRef(onSelect);
  onSelectRef.current = onSelect;
  const [hoveredId, setHoveredId] = useState<string | null>(null);
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [detail, setDetail] = useState(false);
  const theme = useDocumentTheme();

  const uniqueNodes = useMemo(() => dedupeById(nodes), [nodes]);
  const uniqueEdges = useMemo(() => dedupeById(edges), [edges]);

  useEffect(() => {
    const container = containerRef.current;
    if (container === null) return undefined;
    const nodeSet = new DataSet<Drawn, 'id'>();
    const edgeSet = new DataSet<VisEdgeStyle, 'id'>();
    let network: Network;
    try {
      // The physics is switched on per graph, once it is known to be small.
      const options = { ...NETWORK_OPTIONS, physics: { ...NETWORK_OPTIONS.physics, enabled: false } };
      network = new Network(container, { nodes: nodeSet, edges: edgeSet }, options as unknown as Options);
    } catch (error: unknown) {
      // Without a drawing surface (no 2D canvas) the page keeps its toolbar and cards.
      console.error('Quillory graph canvas unavailable', error);
      return undefined;
    }
    const canvas: Canvas = {
      network,
      nodes: nodeSet,
      edges: edgeSet,
      lastNodes: new Map(),
      lastEdges: new Map(),
      lastPositions: new Map(),
      layout: { key: null, fixed: false },
      pendingFit: null,
      building: null,
      sliceTimer: undefined,
    };
    canvasRef.current = canvas;
    const settle = (): void => {
      const duration = canvas.pendingFit;
      if (duration !== null) {
        canvas.pendingFit = null;
        network.fit({ animation: { duration, easingFunction: EASING } });
      }
    };
    network.on('stabilizationIterationsDone', settle);
    // Once at rest the simulation is switched off, so that new data, a hover or a zoom level
    // does not set every node moving again. A large graph can keep trembling just above the
    // rest speed; after a while it counts as laid out, as it would once at rest.
    let restTimer: number | undefined;
    const rest = (): void => {
      window.clearTimeout(restTimer);
      restTimer = undefined;
      settle();
      network.stopSimulation();
      if (!draggingRef.current) network.setOptions(PHYSICS_OFF);
      container.dataset['settled'] = 'true';
    };
    network.on('stabilized', rest);
    network.on('startStabilizing', () => {
      container.dataset['settled'] = 'false';
      window.clearTimeout(restTimer);
      restTimer = window.setTimeout(() => {
        if (!draggingRef.current) rest();
      }, LONGEST_SIMULATION_MS);
    });
    network.on('hoverNode', (params: { node: string }) => {
      if (draggingRef.current) return;
      setHoveredId(String(params.node));
      container.style.cursor = 'grab';
    });
    network.on('blurNode', () => {
      if (draggingRef.current) return;
      setHoveredId(null);
      container.style.cursor = 'default';
    });
    network.on('dragStart', (params: { nodes: string[] }) => {
      const dragged = params.nodes[0];
      if (dragged === undefined) return;
      draggingRef.current = true;
      setDraggedId(String(dragged));
      container.style.cursor = 'grabbing';
      // A large graph has no simulation: only the dragged node moves.
      if (!canvas.layout.fixed) {
        network.setOptions(PHYSICS_ON);
        network.startSimulation();
      }
    });
    network.on('dragEnd', () => {
      if (!draggingRef.current) return;
      draggingRef.current = false;
      setDraggedId(null);
      container.style.cursor = 'default';
      if (!canvas.layout.fixed) network.startSimulation();
    });
    network.on('click', (params: { nodes: string[] }) => {
      const clicked = params.nodes[0];
      if (clicked !== undefined) onSelectRef.current(String(clicked));
    });
    // The zoom level is read after every drawing, so that the styles follow it whatever
    // changed the scale: the wheel, the buttons, a fit or a focus.
    network.on('afterDrawing', () => {
      // An empty or half-built canvas has no level to follow: its scale is not the graph's yet.
      if (nodeSet.length === 0 || canvas.building !== null) return;
      const level = network.getScale() >= DETAIL_SCALE;
      if (level === detailRef.current) return;
      detailRef.current = level;
      setDetail(level);
    });
    // For the end-to-end checks: where every drawn node is now.
    Object.assign(container, { graphPositions: () => network.getPositions() });
    return () => {
      window.clearTimeout(restTimer);
      window.clearTimeout(canvas.sliceTimer);
      network.destroy();
      nodeSet.clear();
      edgeSet.clear();
      canvas.lastNodes.clear();
      canvas.lastEdges.clear();
      canvas.lastPositions.clear();
      canvasRef.current = null;
      Object.assign(container, { graphPositions: undefined });
    };
  }, []);

  const activeId = hoveredId ?? draggedId ?? selectedId;
  const active = useMemo(() => litAround(activeId, uniqueEdges), [activeId, uniqueEdges]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return;
    const { network } = canvas;
    const fixed = uniqueNodes.length > FIXED_LAYOUT_NODE_LIMIT;
    const fresh = layoutKey !== null && (layoutKey !== canvas.layout.key || fixed !== canvas.layout.fixed);
    if (fresh) {
      canvas.layout = { key: layoutKey, fixed };
      canvas.pendingFit = null;
      canvas.building = null;
      window.clearTimeout(canvas.sliceTimer);
      // Before any item arrives, so that a large graph never starts a simulation.
      network.setOptions(fixed ? PHYSICS_OFF : PHYSICS_ON);
      network.setOptions(fixed ? LARGE_INTERACTION : SMALL_INTERACTION);
    }
    const large = canvas.layout.fixed;
    const context: StyleContext = { avatarMode, circleColorMode, detail, active, avatarSource, theme, shadows: !large };
    const styles = uniqueNodes.map((node) => visNodeStyle(node, context));
    const positions = new Map<string, Position>();
    for (const node of uniqueNodes) {
      const at = nativePosition(node);
      if (at !== null) positions.set(node.id, at);
    }
    const nodePlan = planNodeSync(canvas.lastNodes, canvas.lastPositions, styles, positions, canvas.layout.fixed, fresh);
    const known = new Set(uniqueNodes.map((node) => node.id));
    const drawable = uniqueEdges.filter((edge) => known.has(edge.source) && known.has(edge.target));
    // Curves carry a support point only while a simulation can place it.
    const edgeContext = { active, theme, straight: large, dynamicCurves: !large && drawable.length <= DYNAMIC_CURVE_EDGE_LIMIT };
    const edgePlan = planSync(canvas.lastEdges, drawable.map((edge) => visEdgeStyle(edge, edgeContext)));
    const container = containerRef.current;

    const putNodes = (add: Drawn[]): void => {
      applyPlan(canvas.nodes, canvas.lastNodes, { remove: [], add, update: [] }, withoutPosition);
      for (const item of add) {
        if (item.x !== undefined && item.y !== undefined) canvas.lastPositions.set(item.id, { x: item.x, y: item.y });
      }
    };
    const putEdges = (add: VisEdgeStyle[]): void => applyPlan(canvas.edges, canvas.lastEdges, { remove: [], add, update: [] });
    // What the data set holds, for the end-to-end checks to compare with the graph data.
    const recordDrawn = (): void => {
      if (container !== null) container.dataset['drawnNodes'] = canvas.nodes.getIds().join(',');
    };
    const fitFixed = (): void => {
      network.fit({ animation: false });
      // The level of the fitted view at once, before the first drawing of thousands of nodes.
      const level = network.getScale() >= DETAIL_SCALE;
      if (level !== detailRef.current) {
        detailRef.current = level;
        setDetail(level);
      }
    };
    const markSettled = (): void => {
      if (container !== null) container.dataset['settled'] = 'true';
    };

    // Removals, changes and moves are few after the first drawing; they go in at once.
    applyPlan(canvas.nodes, canvas.lastNodes, { remove: nodePlan.remove, add: [], update: nodePlan.update });
    if (nodePlan.move.length > 0) canvas.nodes.update(nodePlan.move as unknown as Drawn[]);
    for (const id of nodePlan.remove) canvas.lastPositions.delete(id);
    for (const item of nodePlan.move) canvas.lastPositions.set(item.id, { x: item.x, y: item.y });
    applyPlan(canvas.edges, canvas.lastEdges, { remove: edgePlan.remove, add: [], update: edgePlan.update });

    const sliced = canvas.building !== null || (large && nodePlan.add.length + edgePlan.add.length > SLICED_ABOVE);
    if (!sliced) {
      putNodes(nodePlan.add);
      putEdges(edgePlan.add);
      if (nodePlan.add.length > 0 || nodePlan.remove.length > 0 || container?.dataset['drawnNodes'] === undefined) recordDrawn();
      if (!fresh) return;
      if (large) {
        fitFixed();
        markSettled();
      } else {
        // Laid out off screen first, then fitted once the layout settles.
        canvas.pendingFit = 360;
        network.stabilize(NETWORK_OPTIONS.physics.stabilization.iterations);
      }
      return;
    }

    // A large graph goes in a slice at a time, nodes first, each slice in a task of its own, so
    // that the window keeps drawing and answering meanwhile. A change that comes in between
    // plans again from what is in and carries on.
    if (fresh || canvas.building === null) canvas.building = { nodesIn: fresh ? fitFixed : null, allIn: markSettled };
    if (container !== null) container.dataset['settled'] = 'false';
    const steps: Array<() => void> = [
      ...slices(nodePlan.add, NODE_SLICE).map((slice) => () => putNodes(slice)),
      () => {
        recordDrawn();
        canvas.building?.nodesIn?.();
        if (canvas.building !== null) canvas.building.nodesIn = null;
      },
      ...slices(edgePlan.add, EDGE_SLICE).map((slice) => () => putEdges(slice)),
      () => {
        const done = canvas.building;
        canvas.building = null;
        done?.allIn();
      },
    ];
    const run = (): void => {
      canvas.sliceTimer = undefined;
      const step = steps.shift();
      if (step === undefined) return;
      step();
      if (steps.length > 0) canvas.sliceTimer = window.setTimeout(run, 0);
    };
    window.clearTimeout(canvas.sliceTimer);
    run();
  }, [uniqueNodes, uniqueEdges, layoutKey, avatarMode, circleColorMode, detail, active, avatarSource, theme]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return;
    if (selectedId !== null && canvas.nodes.get(selectedId) !== null) canvas.network.selectNodes([selectedId], false);
    else canvas.network.unselectAll();
  }, [selectedId, uniqueNodes]);

  const { focusRequest, fitCounter, relayoutCounter, zoomCommand } = props;
  /** An animation of the given length, or none on a large graph, where every frame redraws thousands of items. */
  const animation = (duration: number): { duration: number; easingFunction: typeof EASING } | false =>
    canvasRef.current?.layout.fixed === true ? false : { duration, easingFunction: EASING };

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null || focusRequest === null || canvas.nodes.get(focusRequest.nodeId) === null) return;
    // The node asked for stays in view: the fit that would follow the settling layout is dropped.
    canvas.pendingFit = null;
    canvas.network.focus(focusRequest.nodeId, { scale: 1.1, animation: animation(420) });
    canvas.network.selectNodes([focusRequest.nodeId], false);
  }, [focusRequest]);

  useEffect(() => {
    if (fitCounter > 0) canvasRef.current?.network.fit({ animation: animation(300) });
  }, [fitCounter]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null || relayoutCounter === 0) return;
    if (canvas.layout.fixed) {
      // The native layout is the layout: every node goes back to its place.
      const moves: Array<Position & { id: string }> = [];
      for (const [id, at] of canvas.lastPositions) moves.push({ id, x: at.x, y: at.y });
      if (moves.length > 0) canvas.nodes.update(moves as unknown as Drawn[]);
      canvas.network.fit({ animation: false });
      return;
    }
    canvas.network.setOptions(PHYSICS_ON);
    canvas.pendingFit = 300;
    canvas.network.startSimulation();
  }, [relayoutCounter]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null || zoomCommand === null) return;
    const scale = zoomCommand.direction === 'in' ? canvas.network.getScale() * 1.25 : canvas.network.getScale() / 1.25;
    canvas.network.moveTo({ scale, animation: animation(160) });
  }, [zoomCommand]);

  const colours = GRAPH_THEMES[theme];
  return (
    <div
      ref={containerRef}
      className="absolute inset-0"
      data-testid="graph-canvas"
      data-node-count={uniqueNodes.length}
      style={{
        backgroundColor: colours.canvas,
        backgroundImage: `radial-gradient(circle, ${colours.dotGrid} 1px, transparent 1px)`,
        backgroundSize: '28px 28px',
      }}
    />
  );
}
