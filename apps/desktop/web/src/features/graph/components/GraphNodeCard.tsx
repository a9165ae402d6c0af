import type { GraphNode } from '../api/graphTypes';

export interface GraphNodeCardProps {
  node: GraphNode;
  onClose: () => void;
  onEgo: (node: GraphNode, depth: 1 | 2) => void;
  onRefresh: () => void;
}

export function GraphNodeCard(_props: GraphNodeCardProps): JSX.Element | null {
  return null;
}
