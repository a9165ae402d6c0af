import { useEffect, useMemo, useRef, useState } from 'react';
import { DataSet } from 'vis-data';
import { Network, type Options } from 'vis-network';
import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { dedupeById } from './graphModel';
import {
  DETAIL_SCALE,
  DYNAMIC_CURVE_EDGE_LIMIT,
  GRAPH_PALETTE,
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
  /** Grows with every newly loaded graph; the view is fitted once that layout settles. */
  loadStamp: number;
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

/** Brings a data set to the wanted items: drops the others, adds or changes only what differs. */
function syncDataSet<T extends { id: string }>(set: DataSet<T, 'id'>, wanted: readonly T[], last: Map<string, string>): void {
  const keep = new Set(wanted.map((item) => item.id));
  const gone = set.getIds().filter((id) => !keep.has(String(id)));
  if (gone.length > 0) {
    set.remove(gone);
    for (const id of gone) last.delete(String(id));
  }
  const changed: T[] = [];
  for (const item of wanted) {
    const text = JSON.stringify(item);
    if (last.get(item.id) === text) continue;
    last.set(item.id, text);
    changed.push(item);
  }
  if (changed.length > 0) set.update(changed as Parameters<typeof set.update>[0]);
}

/**
 * The force-directed canvas. The network is made once per mount; filters, modes, hover and
 * zoom level only change the items of its data sets.
 */
export function GraphCanvas(props: GraphCanvasProps): JSX.Element {
  const { nodes, edges, loadStamp, avatarMode, circleColorMode, selectedId, avatarSource, onSelect } = props;
  const containerRef = useRef<HTMLDivElement>(null);
  const networkRef = useRef<Network | null>(null);
  const nodeSetRef = useRef(new DataSet<VisNodeStyle, 'id'>());
  const edgeSetRef = useRef(new DataSet<VisEdgeStyle, 'id'>());
  const lastNodes = useRef(new Map<string, string>());
  const lastEdges = useRef(new Map<string, string>());
  const pendingFit = useRef<number | null>(null);
  const draggingRef = useRef(false);
  const onSelectRef = useRef(onSelect);
  onSelectRef.current = onSelect;
  const [hoveredId, setHoveredId] = useState<string | null>(null);
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [detail, setDetail] = useState(false);

  const uniqueNodes = useMemo(() => dedupeById(nodes), [nodes]);
  const uniqueEdges = useMemo(() => dedupeById(edges), [edges]);

  useEffect(() => {
    const container = containerRef.current;
    if (container === null) return undefined;
    let network: Network;
    try {
      network = new Network(container, { nodes: nodeSetRef.current, edges: edgeSetRef.current }, NETWORK_OPTIONS as unknown as Options);
    } catch (error: unknown) {
      // Without a drawing surface (no 2D canvas) the page keeps its toolbar and cards.
      console.error('Quillory graph canvas unavailable', error);
      return undefined;
    }
    networkRef.current = network;
    const settle = (): void => {
      const duration = pendingFit.current;
      if (duration !== null) {
        pendingFit.current = null;
        network.fit({ animation: { duration, easingFunction: EASING } });
      }
    };
    network.on('stabilizationIterationsDone', settle);
    // A large graph can keep trembling just above the rest speed; after a while it counts as
    // laid out and the simulation stops, as it would once at rest.
    let restTimer: number | undefined;
    const rest = (): void => {
      window.clearTimeout(restTimer);
      restTimer = undefined;
      settle();
      network.stopSimulation();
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
    network.on('zoom', () => setDetail(network.getScale() >= DETAIL_SCALE));
    return () => {
      window.clearTimeout(restTimer);
      network.destroy();
      networkRef.current = null;
      nodeSetRef.current.clear();
      edgeSetRef.current.clear();
      lastNodes.current.clear();
      lastEdges.current.clear();
    };
  }, []);

  const activeId = hoveredId ?? draggedId ?? selectedId;
  const active = useMemo(() => litAround(activeId, uniqueEdges), [activeId, uniqueEdges]);

  useEffect(() => {
    const context: StyleContext = { avatarMode, circleColorMode, detail, active, avatarSource };
    syncDataSet(nodeSetRef.current, uniqueNodes.map((node) => visNodeStyle(node, context)), lastNodes.current);
    const known = new Set(uniqueNodes.map((node) => node.id));
    const drawable = uniqueEdges.filter((edge) => known.has(edge.source) && known.has(edge.target));
    const edgeContext = { active, dynamicCurves: drawable.length <= DYNAMIC_CURVE_EDGE_LIMIT };
    syncDataSet(edgeSetRef.current, drawable.map((edge) => visEdgeStyle(edge, edgeContext)), lastEdges.current);
    // What the data set holds, for the end-to-end checks to compare with the graph data.
    const container = containerRef.current;
    if (container !== null) container.dataset['drawnNodes'] = nodeSetRef.current.getIds().join(',');
  }, [uniqueNodes, uniqueEdges, avatarMode, circleColorMode, detail, active, avatarSource]);

  // A newly loaded graph is laid out off screen first, then fitted.
  useEffect(() => {
    const network = networkRef.current;
    if (network === null || loadStamp === 0) return;
    pendingFit.current = 360;
    network.stabilize(NETWORK_OPTIONS.physics.stabilization.iterations);
  }, [loadStamp]);

  useEffect(() => {
    const network = networkRef.current;
    if (network === null) return;
    if (selectedId !== null && nodeSetRef.current.get(selectedId) !== null) network.selectNodes([selectedId], false);
    else network.unselectAll();
  }, [selectedId, uniqueNodes]);

  const { focusRequest, fitCounter, relayoutCounter, zoomCommand } = props;
  useEffect(() => {
    const network = networkRef.current;
    if (network === null || focusRequest === null || nodeSetRef.current.get(focusRequest.nodeId) === null) return;
    network.focus(focusRequest.nodeId, { scale: 1.1, animation: { duration: 420, easingFunction: EASING } });
    network.selectNodes([focusRequest.nodeId], false);
  }, [focusRequest]);

  useEffect(() => {
    if (fitCounter > 0) networkRef.current?.fit({ animation: { duration: 300, easingFunction: EASING } });
  }, [fitCounter]);

  useEffect(() => {
    const network = networkRef.current;
    if (network === null || relayoutCounter === 0) return;
    network.setOptions({ physics: { enabled: true } });
    pendingFit.current = 300;
    network.startSimulation();
  }, [relayoutCounter]);

  useEffect(() => {
    const network = networkRef.current;
    if (network === null || zoomCommand === null) return;
    const scale = zoomCommand.direction === 'in' ? network.getScale() * 1.25 : network.getScale() / 1.25;
    network.moveTo({ scale, animation: { duration: 160, easingFunction: EASING } });
  }, [zoomCommand]);

  return (
    <div
      ref={containerRef}
      className="absolute inset-0"
      data-testid="graph-canvas"
      data-node-count={uniqueNodes.length}
      style={{
        backgroundColor: GRAPH_PALETTE.canvas,
        backgroundImage: `radial-gradient(circle, ${GRAPH_PALETTE.dotGrid} 1px, transparent 1px)`,
        backgroundSize: '28px 28px',
      }}
    />
  );
}
