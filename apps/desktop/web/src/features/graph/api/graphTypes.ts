// Result shapes of the graph and network report commands as the native side writes them.

export type GraphNodeKind = 'self' | 'person' | 'organization' | 'tag' | 'project';

export interface GraphNode {
  id: string;
  type: string;
  label: string;
  ref_id: number;
  title: string | null;
  avatar: string | null;
  tags: string[] | null;
  size: number | null;
  color: string | null;
  degree: number | null;
  metadata: Record<string, unknown> | null;
}

export interface GraphEdge {
  id: string;
  source: string;
  target: string;
  type: string;
  edge_type: string | null;
  source_type: string | null;
  target_type: string | null;
  relation_type: string | null;
  strength: number | null;
  label: string | null;
  weight: number | null;
  metadata: Record<string, unknown> | null;
}

export interface GraphData {
  nodes: GraphNode[];
  edges: GraphEdge[];
}

export interface ConnectedPerson {
  id: number;
  name: string;
  connections: number;
}

export interface NetworkStats {
  total_people: number;
  total_relationships: number;
  total_interactions: number;
  relationship_types: Array<{ type: string; count: number }>;
  most_connected: ConnectedPerson[];
  most_recent: Array<{ id: number; name: string; interactions_90d: number }>;
  tags: Array<{ name: string; count: number }>;
}

export interface BridgePerson {
  id: number;
  name: string;
  tags: string[];
}

export interface TagOption {
  id: number;
  name: string;
}
