import { callCommand } from '../../../shell/bridge';
import type { BridgePerson, NetworkStats } from '../../../shell/bridge/generated/commands';

export function getNetworkStats(): Promise<NetworkStats> {
  return callCommand('get_network_stats', '/graph/stats', undefined);
}

export async function getBridgePeople(): Promise<BridgePerson[]> {
  return (await callCommand('get_bridge_people', '/graph/bridges', undefined)).items;
}
