import { OrganizationDetail, TagDetail } from '../../../entities/details';
import type { GraphNode } from '../api/graphTypes';
import { GraphPersonCard } from './GraphPersonCard';
import { NodeDetailWindow } from './NodeDetailWindow';

export interface GraphNodeCardProps {
  node: GraphNode;
  onClose: () => void;
  onEgo: (node: GraphNode, depth: 1 | 2) => void;
  onToast: (message: string, tone?: 'success' | 'error' | 'warning' | 'info') => void;
}

/**
 * The card of the selected node: a person card, the organization or tag detail, or a window.
 * A save made from a card refreshes the graph through the kinds it changed; the card stays open.
 */
export function GraphNodeCard({ node, onClose, onEgo, onToast }: GraphNodeCardProps): JSX.Element {
  if (node.type === 'person') {
    return <GraphPersonCard key={node.id} node={node} onClose={onClose} onError={(message) => onToast(message, 'error')} />;
  }
  if (node.type === 'organization') {
    return <OrganizationDetail organizationId={node.ref_id} open onClose={onClose} />;
  }
  if (node.type === 'tag') {
    return <TagDetail tagId={node.ref_id} open onClose={onClose} />;
  }
  return <NodeDetailWindow key={node.id} node={node} onClose={onClose} onEgo={onEgo} onToast={onToast} />;
}
