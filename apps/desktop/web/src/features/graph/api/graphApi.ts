import { callCommand } from '../../../shell/bridge';
import type { OwnerProfile, PackedGraph, ProjectProfile } from '../../../shell/bridge/generated/commands';
import type { GraphData, TagOption } from './graphTypes';
import { dedupeGraph, graphOfAnswer, PACKED_GRAPH_FORM } from './unpackGraph';

/** Resolves after the window's next frame: what follows runs in a task of its own, once it is drawn. */
function nextFrame(): Promise<void> {
  return new Promise((resolve) => {
    const after = (): void => void window.setTimeout(resolve, 0);
    if (typeof window.requestAnimationFrame === 'function') window.requestAnimationFrame(after);
    else after();
  });
}

/**
 * The graph of a graph command's answer, each id once. The answer is read in the task that
 * brings it, and the graph made of it and its repeats dropped in tasks of their own, with a
 * frame drawn between each two: thousands of nodes are no one long frame.
 */
async function graphOf(answer: Promise<GraphData | PackedGraph>): Promise<GraphData> {
  const answered = await answer;
  await nextFrame();
  const graph = graphOfAnswer(answered);
  await nextFrame();
  return dedupeGraph(graph);
}

// The graph is asked for packed: the window stands still while an answer of megabytes is
// carried and read, and the packed one is a fraction of the plain one.
export function getGraph(): Promise<GraphData> {
  return graphOf(callCommand('get_graph', '/graph', undefined, { form: PACKED_GRAPH_FORM }));
}

export function getEgoGraph(nodeId: string, depth: number): Promise<GraphData> {
  const path = `/graph/ego/${encodeURIComponent(nodeId)}`;
  return graphOf(callCommand('get_ego_graph', path, undefined, { nodeId, depth, form: PACKED_GRAPH_FORM }));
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
