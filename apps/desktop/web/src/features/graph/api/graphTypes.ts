import type { TagView } from '../../../shell/bridge/generated/commands';

export type {
  ConnectedPerson,
  GraphData,
  GraphEdge,
  GraphNode,
} from '../../../shell/bridge/generated/commands';

export type TagOption = Pick<TagView, 'id' | 'name'>;

/** A node's or edge's metadata object; none is an empty object. */
export function metadataOf(item: { metadata: unknown }): Record<string, unknown> {
  const value = item.metadata;
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}
