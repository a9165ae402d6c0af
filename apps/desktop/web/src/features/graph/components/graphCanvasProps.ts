import type { GraphEdge, GraphNode } from '../api/graphTypes';

export type ZoomCommand = { direction: 'in' | 'out'; stamp: number } | null;
export type FocusRequest = { nodeId: string; stamp: number } | null;

export interface GraphCanvasProps {
  /** Each node and edge id once: the graph reads drop the native graph's repeats. */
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
