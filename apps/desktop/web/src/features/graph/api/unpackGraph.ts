import type { GraphData, GraphEdge, GraphNode, PackedGraph } from '../../../shell/bridge/generated/commands';

/** The form the graph screen asks the graph commands for: a fraction of the plain answer's bytes. */
export const PACKED_GRAPH_FORM = 'packed';

/** Whether a graph command answered in the packed form (it answers plainly when a graph cannot be packed). */
export function isPackedGraph(answer: GraphData | PackedGraph): answer is PackedGraph {
  return 'texts' in answer;
}

/** The id an edge of this kind has between these ends, or null for a kind whose ids are its own (relationships). */
export function edgeIdOfEnds(type: string, source: string, target: string): string | null {
  if (type === 'relationship') return null;
  if (type === 'self_person') return `self-person-${target}`;
  if (type === 'person_organization') return `person-organization-${source}`;
  return `${type.replaceAll('_', '-')}-${source}-${target}`;
}

type Texts = readonly string[];

const textOf = (texts: Texts, code: number | undefined): string | null =>
  code === undefined || code === 0 ? null : (texts[code - 1] ?? null);

/** A packed metadata object ([key list, values…]) as the object it stands for. */
function unpackedMetadata(keys: readonly (readonly string[])[], packed: unknown): unknown {
  if (!Array.isArray(packed)) return null;
  const names = keys[Number(packed[0])] ?? [];
  const object: Record<string, unknown> = {};
  names.forEach((name, index) => {
    const value: unknown = packed[index + 1];
    // A key read from text is the object's own, even this one.
    if (name === '__proto__') Object.defineProperty(object, name, { value, enumerable: true, writable: true, configurable: true });
    else object[name] = value;
  });
  return object;
}

/**
 * The graph a packed answer stands for: the same nodes and edges, field for field, as the plain
 * answer of the same command (features/graph/graph_packing.h on the native side).
 */
export function unpackGraph(packed: PackedGraph): GraphData {
  const { texts, keys } = packed;
  const n = packed.nodes;
  const nodes: GraphNode[] = new Array<GraphNode>(n.id.length);
  for (let i = 0; i < n.id.length; i += 1) {
    const tags = n.tags[i];
    nodes[i] = {
      id: n.id[i]!,
      type: textOf(texts, n.type[i]) ?? '',
      label: n.label[i] ?? '',
      ref_id: n.ref_id[i] ?? 0,
      title: textOf(texts, n.title[i]),
      avatar: textOf(texts, n.avatar[i]),
      tags: Array.isArray(tags) ? tags.map((code) => textOf(texts, code) ?? '') : null,
      size: n.size[i] ?? null,
      color: textOf(texts, n.color[i]),
      degree: n.degree[i] ?? null,
      metadata: unpackedMetadata(keys, n.metadata[i]),
      x: n.x[i] ?? null,
      y: n.y[i] ?? null,
    };
  }
  const e = packed.edges;
  const named = new Map<number, string>();
  e.named.forEach((at, index) => named.set(at, e.id[index] ?? ''));
  const detailed = new Map<number, number>();
  e.detailed.forEach((at, index) => detailed.set(at, index));
  const edges: GraphEdge[] = new Array<GraphEdge>(e.source.length);
  for (let i = 0; i < e.source.length; i += 1) {
    const source = nodes[e.source[i]!]?.id ?? '';
    const target = nodes[e.target[i]!]?.id ?? '';
    const type = textOf(texts, e.type[i]) ?? '';
    const detail = detailed.get(i);
    edges[i] = {
      id: named.get(i) ?? edgeIdOfEnds(type, source, target) ?? '',
      source,
      target,
      type,
      edge_type: textOf(texts, e.edge_type[i]),
      source_type: textOf(texts, e.source_type[i]),
      target_type: textOf(texts, e.target_type[i]),
      relation_type: detail === undefined ? null : textOf(texts, e.relation_type[detail]),
      strength: detail === undefined ? null : (e.strength[detail] ?? null),
      label: detail === undefined ? null : textOf(texts, e.label[detail]),
      weight: detail === undefined ? null : (e.weight[detail] ?? null),
      metadata: detail === undefined ? null : unpackedMetadata(keys, e.metadata[detail]),
    };
  }
  return { nodes, edges };
}

/** A graph command's answer as the graph it stands for, whichever form it came in. */
export function graphOfAnswer(answer: GraphData | PackedGraph): GraphData {
  return isPackedGraph(answer) ? unpackGraph(answer) : answer;
}

/**
 * Keeps the first item of every id. The native graph repeats an edge id when a record lists the
 * same target twice, and the canvas data sets refuse a repeated id.
 */
export function dedupeById<T extends { id: string }>(items: readonly T[]): T[] {
  const seen = new Set<string>();
  const kept: T[] = [];
  for (const item of items) {
    if (seen.has(item.id)) continue;
    seen.add(item.id);
    kept.push(item);
  }
  return kept;
}

/** A graph with each node and edge id once. */
export function dedupeGraph(graph: GraphData): GraphData {
  return { nodes: dedupeById(graph.nodes), edges: dedupeById(graph.edges) };
}
