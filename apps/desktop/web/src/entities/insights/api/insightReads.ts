// The reads of the insight panels, one hook per command, each keyed by the record kinds its
// answer is made of so that a change to any of them refreshes the panels showing it.
import type { UseQueryResult } from '@tanstack/react-query';
import type { BridgePerson, NetworkStats } from '../../../shell/bridge/generated/commands';
import { useRead } from '../../../shell/query/useRead';
import { getAchievements, getHeatmap } from './gamificationApi';
import type { AchievementItem, HeatmapDay } from './gamificationTypes';
import { getBridgePeople, getNetworkStats } from './networkApi';

/** The daily contact counts of the last `days` days. */
export function useHeatmap(days = 365): UseQueryResult<HeatmapDay[], Error> {
  return useRead('get_heatmap', { days }, () => getHeatmap(days));
}

export function useAchievements(): UseQueryResult<AchievementItem[], Error> {
  return useRead('get_achievements', {}, getAchievements);
}

export function useNetworkStats(): UseQueryResult<NetworkStats, Error> {
  return useRead('get_network_stats', null, getNetworkStats);
}

export function useBridgePeople(): UseQueryResult<BridgePerson[], Error> {
  return useRead('get_bridge_people', null, getBridgePeople);
}
