import { callCommand } from '../../../shell/bridge';
import type { OwnerProfile, ProjectProfile } from '../../../shell/bridge/generated/commands';
import type { GraphData, TagOption } from './graphTypes';
import { graphOfAnswer, PACKED_GRAPH_FORM } from './unpackGraph';

// The graph is asked for packed: the window stands still while an answer of megabytes is
// carried and read, and the packed one is a fraction of the plain one.
export async function getGraph(): Promise<GraphData> {
  return graphOfAnswer(await callCommand('get_graph', '/graph', undefined, { form: PACKED_GRAPH_FORM }));
}

export async function getEgoGraph(nodeId: string, depth: number): Promise<GraphData> {
  const path = `/graph/ego/${encodeURIComponent(nodeId)}`;
  return graphOfAnswer(await callCommand('get_ego_graph', path, undefined, { nodeId, depth, form: PACKED_GRAPH_FORM }));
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
