import { useEffect, useMemo, useRef, useState } from 'react';
import { DataSet } from 'vis-data';
import { Network, type Options } from 'vis-network';
import { useDocumentTheme } from '../hooks/useDocumentTheme';
import type { GraphCanvasProps } from './graphCanvasProps';
import { applyPlan, nativePosition, planNodeSync, planSync, type Position } from './graphDataSync';
import {
  DETAIL_SCALE,
  DYNAMIC_CURVE_EDGE_LIMIT,
  NETWORK_OPTIONS,
  graphSurfaceStyle,
  litAround,
  visEdgeStyle,
  visNodeStyle,
  type StyleContext,
  type VisEdgeStyle,
  type VisNodeStyle,
} from './graphStyles';

const EASING = 'easeInOutQuad' as const;
const LONGEST_SIMULATION_MS = 12_000;
const PHYSICS_OFF = { physics: { enabled: false } } as Options;
const PHYSICS_ON = { physics: { enabled: true } } as Options;

type Drawn = VisNodeStyle & Partial<Position>;

interface Canvas {
  network: Network;
  nodes: DataSet<Drawn, 'id'>;
  edges: DataSet<VisEdgeStyle, 'id'>;
  /** The styles each data set holds, without positions. */
  lastNodes: Map<string, Drawn>;
  lastEdges: Map<string, VisEdgeStyle>;
  /** The graph laid out last. */
  layoutKey: string | null;
  /** Animation of the fit that follows the running simulation's rest, if one is due. */
  pendingFit: number | null;
}

const withoutPosition = (item: Drawn): Drawn => {
  if (item.x === undefined && item.y === undefined) return item;
  const { x: _x, y: _y, ...style } = item;
  return style;
};

/**
 * The force-directed canvas of a small graph. The network and its data sets are made once per
 * mount and let go when the page is left; new lists, filters, modes, hover and zoom level only
 * change the items that differ.
 */
export function SimulatedGraphCanvas(props: GraphCanvasProps): JSX.Element {
  const { nodes: uniqueNodes, edges: uniqueEdges, layoutKey, avatarMode, circleColorMode, selectedId, avatarSource, onSelect } = props;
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

  useEffect(() => {
    const container = containerRef.current;
    if (container === null) return undefined;
    const nodeSet = new DataSet<Drawn, 'id'>();
    const edgeSet = new DataSet<VisEdgeStyle, 'id'>();
    let network: Network;
    try {
      // The physics is switched on once a graph arrives.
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
      layoutKey: null,
      pendingFit: null,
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
      network.setOptions(PHYSICS_ON);
      network.startSimulation();
    });
    network.on('dragEnd', () => {
      if (!draggingRef.current) return;
      draggingRef.current = false;
      setDraggedId(null);
      container.style.cursor = 'default';
      network.startSimulation();
    });
    network.on('click', (params: { nodes: string[] }) => {
      const clicked = params.nodes[0];
      if (clicked !== undefined) onSelectRef.current(String(clicked));
    });
    // The zoom level is read after every drawing, so that the styles follow it whatever
    // changed the scale: the wheel, the buttons, a fit or a focus.
    network.on('afterDrawing', () => {
      // An empty canvas has no level to follow: its scale is not the graph's yet.
      if (nodeSet.length === 0) return;
      const level = network.getScale() >= DETAIL_SCALE;
      if (level === detailRef.current) return;
      detailRef.current = level;
      setDetail(level);
    });
    // For the end-to-end checks: where every drawn node is now.
    Object.assign(container, { graphPositions: () => network.getPositions() });
    return () => {
      window.clearTimeout(restTimer);
      network.destroy();
      nodeSet.clear();
      edgeSet.clear();
      canvas.lastNodes.clear();
      canvas.lastEdges.clear();
      canvasRef.current = null;
      Object.assign(container, { graphPositions: undefined });
    };
  }, []);

  const activeId = hoveredId ?? draggedId ?? selectedId;
  const active = useMemo(() => litAround(activeId, uniqueNodes, uniqueEdges), [activeId, uniqueNodes, uniqueEdges]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return;
    const { network } = canvas;
    const fresh = layoutKey !== null && layoutKey !== canvas.layoutKey;
    if (fresh) {
      canvas.layoutKey = layoutKey;
      canvas.pendingFit = null;
      network.setOptions(PHYSICS_ON);
    }
    const context: StyleContext = { avatarMode, circleColorMode, detail, active, avatarSource, theme, shadows: true };
    const styles = uniqueNodes.map((node) => visNodeStyle(node, context));
    const positions = new Map<string, Position>();
    for (const node of uniqueNodes) {
      const at = nativePosition(node);
      if (at !== null) positions.set(node.id, at);
    }
    const nodePlan = planNodeSync(canvas.lastNodes, styles, positions, fresh);
    const known = new Set(uniqueNodes.map((node) => node.id));
    const drawable = uniqueEdges.filter((edge) => known.has(edge.source) && known.has(edge.target));
    // Curves carry a support point only while there are few enough for the simulation.
    const edgeContext = { active, theme, dynamicCurves: drawable.length <= DYNAMIC_CURVE_EDGE_LIMIT };
    const edgePlan = planSync(canvas.lastEdges, drawable.map((edge) => visEdgeStyle(edge, edgeContext)));
    const container = containerRef.current;

    applyPlan(canvas.nodes, canvas.lastNodes, { remove: nodePlan.remove, add: nodePlan.add, update: nodePlan.update }, withoutPosition);
    if (nodePlan.move.length > 0) canvas.nodes.update(nodePlan.move as unknown as Drawn[]);
    applyPlan(canvas.edges, canvas.lastEdges, edgePlan);
    // What the data set holds, for the end-to-end checks to compare with the graph data.
    if (container !== null && (nodePlan.add.length > 0 || nodePlan.remove.length > 0 || container.dataset['drawnNodes'] === undefined)) {
      container.dataset['drawnNodes'] = canvas.nodes.getIds().join(',');
    }
    if (!fresh) return;
    // Laid out off screen first, then fitted once the layout settles.
    canvas.pendingFit = 360;
    network.stabilize(NETWORK_OPTIONS.physics.stabilization.iterations);
  }, [uniqueNodes, uniqueEdges, layoutKey, avatarMode, circleColorMode, detail, active, avatarSource, theme]);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return;
    if (selectedId !== null && canvas.nodes.get(selectedId) !== null) canvas.network.selectNodes([selectedId], false);
    else canvas.network.unselectAll();
  }, [selectedId, uniqueNodes]);

  const { focusRequest, fitCounter, relayoutCounter, zoomCommand } = props;
  const animation = (duration: number): { duration: number; easingFunction: typeof EASING } => ({ duration, easingFunction: EASING });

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

  return (
    <div
      ref={containerRef}
      className="absolute inset-0"
      data-testid="graph-canvas"
      data-node-count={uniqueNodes.length}
      style={graphSurfaceStyle(theme)}
    />
  );
}
