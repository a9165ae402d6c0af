import { callCommand } from '../../../shell/bridge';
import type { OwnerProfile, ProjectProfile } from '../../../shell/bridge/generated/commands';
import type { GraphData, TagOption } from './graphTypes';

export function getGraph(): Promise<GraphData> {
  return callCommand('get_graph', '/graph', undefined);
}

export function getEgoGraph(nodeId: string, depth: number): Promise<GraphData> {
  return callCommand('get_ego_graph', `/graph/ego/${encodeURIComponent(nodeId)}`, undefined, { nodeId, depth });
}

export async function listGraphTags(): Promise<TagOption[]> {
  return (await callCommand('list_tags', '/tags', undefined, { query: { limit: 300 } })).items;
}

export function getProjectProfile(id: number): Promise<ProjectProfile> {
  return callCommand('get_project_profile', `/projects/${id}/profile`, undefined, { id });
}

export function getOwnerProfile(): Promise<OwnerProfile> {
  return callCommand('get_owner_profile', '/profile', undefined);
}
