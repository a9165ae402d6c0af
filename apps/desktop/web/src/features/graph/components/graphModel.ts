import { metadataOf, type GraphEdge, type GraphNode } from '../api/graphTypes';

export const NODE_KINDS = ['self', 'person', 'organization', 'tag', 'project'] as const;
export const EDGE_KINDS = [
  'self_person',
  'relationship',
  'person_organization',
  'person_tag',
  'project_person',
  'project_organization',
  'project_tag',
] as const;

export interface GraphFilter {
  visibleTypes: ReadonlySet<string>;
  visibleEdgeTypes: ReadonlySet<string>;
  /** A tag's numeric id, or null for every tag. */
  tagId: number | null;
  /** A relation type, or '' for every type. */
  relationType: string;
  starredOnly: boolean;
  staleOnly: boolean;
  minStrength: number;
  showIsolated: boolean;
}

export function defaultGraphFilter(): GraphFilter {
  return {
    visibleTypes: new Set(['self', 'person', 'organization', 'tag']),
    visibleEdgeTypes: new Set(['self_person', 'relationship', 'person_organization', 'person_tag']),
    tagId: null,
    relationType: '',
    starredOnly: false,
    staleOnly: false,
    minStrength: 1,
    showIsolated: true,
  };
}

function finiteNumber(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** The numbers of a person's tags. */
export function nodeTagIds(node: GraphNode): number[] {
  const list = metadataOf(node)['tag_ids'];
  if (!Array.isArray(list)) return [];
  return list.map((value) => Number(value)).filter((value) => Number.isFinite(value));
}

/** A relationship edge's strength: its own, else its weight, else the record's, else 1. */
export function edgeStrength(edge: GraphEdge): number {
  return (
    finiteNumber(edge.strength) ??
    finiteNumber(edge.weight) ??
    finiteNumber(metadataOf(edge)['strength']) ??
    1
  );
}

export interface VisibleSubset {
  nodes: GraphNode[];
  edges: GraphEdge[];
}

/**
 * The part of the graph the filter lets through, in list order. `pinnedId` names the centre of an
 * ego view, which stays whatever the node kind switches and the isolation switch say.
 */
export function visibleSubset(
  nodes: readonly GraphNode[],
  edges: readonly GraphEdge[],
  filter: GraphFilter,
  pinnedId: string | null = null,
): VisibleSubset {
  const firstPass = nodes.filter((node) => {
    if (node.id === pinnedId) return true;
    if (!filter.visibleTypes.has(node.type)) return false;
    const metadata = metadataOf(node);
    if (node.type === 'person') {
      if (filter.starredOnly && metadata['is_starred'] !== true) return false;
      if (filter.staleOnly && metadata['is_stale_90d'] !== true) return false;
    }
    if (filter.tagId !== null) {
      if (node.type === 'person') return nodeTagIds(node).includes(filter.tagId);
      if (node.type === 'tag') return node.ref_id === filter.tagId;
    }
    return true;
  });
  const kindOf = new Map(firstPass.map((node) => [node.id, node.type]));
  const joined = new Set<string>();
  for (const edge of edges) {
    const kind = edge.type;
    if (kind !== 'person_organization' && kind !== 'person_tag') continue;
    const other = kind === 'person_organization' ? 'organization' : 'tag';
    if (kindOf.get(edge.source) === 'person' && kindOf.get(edge.target) === other) joined.add(edge.target);
    if (kindOf.get(edge.target) === 'person' && kindOf.get(edge.source) === other) joined.add(edge.source);
  }
  const secondPass = firstPass.filter(
    (node) => node.id === pinnedId || (node.type !== 'organization' && node.type !== 'tag') || joined.has(node.id),
  );
  const kept = new Set(secondPass.map((node) => node.id));
  const keptEdges = edges.filter((edge) => {
    if (!kept.has(edge.source) || !kept.has(edge.target)) return false;
    if (!filter.visibleEdgeTypes.has(edge.type)) return false;
    if (edge.type === 'relationship') {
      if (edgeStrength(edge) < filter.minStrength) return false;
      if (filter.relationType !== '' && edge.relation_type !== filter.relationType) return false;
    }
    return true;
  });
  if (filter.showIsolated) return { nodes: secondPass, edges: keptEdges };
  const ends = new Set<string>();
  for (const edge of keptEdges) {
    ends.add(edge.source);
    ends.add(edge.target);
  }
  return { nodes: secondPass.filter((node) => node.id === pinnedId || ends.has(node.id)), edges: keptEdges };
}

/** Distinct non-empty relation types of the relationship edges, first seen first. */
export function relationTypesOf(edges: readonly GraphEdge[]): string[] {
  const found: string[] = [];
  for (const edge of edges) {
    const type = edge.relation_type;
    if (edge.type === 'relationship' && typeof type === 'string' && type !== '' && !found.includes(type)) found.push(type);
  }
  return found;
}

/** True when nothing worth drawing is visible: the owner alone does not count. */
export function isGraphEmpty(nodes: readonly GraphNode[]): boolean {
  return !nodes.some((node) => node.type === 'person' || node.type === 'organization' || node.type === 'tag');
}

export interface SearchMatch {
  node: GraphNode;
  reason: string;
}

const SEARCH_LIMIT = 8;

function textOf(value: unknown): string {
  return typeof value === 'string' ? value.toLowerCase() : '';
}

/** Up to eight visible nodes that contain the text, each with the first reason that applies. */
export function searchGraph(nodes: readonly GraphNode[], text: string): SearchMatch[] {
  const needle = text.trim().toLowerCase();
  if (needle === '') return [];
  const matches: SearchMatch[] = [];
  for (const node of nodes) {
    const metadata = metadataOf(node);
    const reasons: Array<[string, string]> = [
      [textOf(node.label), '名称匹配'],
      [textOf(node.title), '标题匹配'],
      [(node.tags ?? []).join(' ').toLowerCase(), '标签匹配'],
      [textOf(metadata['organization_name']), '组织匹配'],
      [textOf(metadata['bio']), '档案匹配'],
    ];
    const found = reasons.find(([haystack]) => haystack.includes(needle));
    if (found !== undefined) matches.push({ node, reason: found[1] });
    if (matches.length === SEARCH_LIMIT) break;
  }
  return matches;
}

const MAX_NUMERIC_ID = 9_007_199_254_740_991;

/**
 * The centre of an ego graph: the node with that id, else for "kind-number" the node of that kind
 * and numeric id.
 */
export function findCentre(nodes: readonly GraphNode[], nodeId: string): GraphNode | undefined {
  const byId = nodes.find((node) => node.id === nodeId);
  if (byId !== undefined) return byId;
  const match = /^([a-z_]+)-(\d+)$/.exec(nodeId);
  if (match === null) return undefined;
  const number = Number(match[2]);
  if (!Number.isSafeInteger(number) || number < 1 || number > MAX_NUMERIC_ID) return undefined;
  return nodes.find((node) => node.type === match[1] && node.ref_id === number);
}

/** Base size from kind, importance and degree. */
export function nodeBaseSize(type: string, importance: number, degree: number): number {
  switch (type) {
    case 'self':
      return Math.min(76, 62 + Math.min(degree, 8));
    case 'person':
      return Math.min(56, 36 + 2 * importance + Math.min(degree, 8));
    case 'organization':
      return Math.min(42, 26 + Math.min(degree, 8));
    case 'project':
      return Math.min(48, 34 + Math.min(degree, 6));
    default:
      return Math.min(28, 18 + Math.min(degree, 5));
  }
}

function sizeFloor(type: string): number {
  if (type === 'self') return 34;
  if (type === 'tag') return 16;
  return 20;
}

/** The size the canvas draws a node at. */
export function nodeDrawnSize(node: Pick<GraphNode, 'type' | 'degree' | 'metadata'>): number {
  const importance = finiteNumber(metadataOf(node)['importance']) ?? 3;
  const degree = finiteNumber(node.degree) ?? 0;
  return Math.max(nodeBaseSize(node.type, importance, degree) / 1.65, sizeFloor(node.type));
}
