import { OrganizationDetail, TagDetail } from '../../people';
import type { GraphNode } from '../api/graphTypes';
import { GraphPersonCard } from './GraphPersonCard';
import { NodeDetailWindow } from './NodeDetailWindow';

export interface GraphNodeCardProps {
  node: GraphNode;
  onClose: () => void;
  onEgo: (node: GraphNode, depth: 1 | 2) => void;
  onRefresh: () => void;
  onToast: (message: string, tone?: 'success' | 'error' | 'warning' | 'info') => void;
}

/** The card of the selected node: a person card, the organization or tag detail, or a window. */
export function GraphNodeCard({ node, onClose, onEgo, onRefresh, onToast }: GraphNodeCardProps): JSX.Element {
  if (node.type === 'person') {
    return <GraphPersonCard key={node.id} node={node} onClose={onClose} onRefresh={onRefresh} onError={(message) => onToast(message, 'error')} />;
  }
  if (node.type === 'organization') {
    return <OrganizationDetail organizationId={node.ref_id} open onClose={onClose} onRefreshGraph={onRefresh} />;
  }
  if (node.type === 'tag') {
    return <TagDetail tagId={node.ref_id} open onClose={onClose} onRefreshGraph={onRefresh} />;
  }
  return <NodeDetailWindow key={node.id} node={node} onClose={onClose} onEgo={onEgo} onRefresh={onRefresh} onToast={onToast} />;
}
