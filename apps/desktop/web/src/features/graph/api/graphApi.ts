import { callCommand } from '../../../shell/bridge';
import type { BridgePerson, GraphData, NetworkStats, TagOption } from './graphTypes';

export async function getGraph(): Promise<GraphData> {
  return (await callCommand('get_graph', '/graph', undefined)) as GraphData;
}

export async function getEgoGraph(nodeId: string, depth: number): Promise<GraphData> {
  return (await callCommand('get_ego_graph', `/graph/ego/${encodeURIComponent(nodeId)}`, undefined, { nodeId, depth })) as GraphData;
}

export async function listGraphTags(): Promise<TagOption[]> {
  const page = (await callCommand('list_tags', '/tags', undefined, { query: { limit: 300 } })) as { items: TagOption[] };
  return page.items;
}

export async function getNetworkStats(): Promise<NetworkStats> {
  return (await callCommand('get_network_stats', '/graph/stats', undefined)) as NetworkStats;
}

export async function getBridgePeople(): Promise<BridgePerson[]> {
  const list = (await callCommand('get_bridge_people', '/graph/bridges', undefined)) as { items: BridgePerson[] };
  return list.items;
}
