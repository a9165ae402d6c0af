// The reads of the Today screen.
import { getHeatmap } from '../../../entities/insights';
import { useRead } from '../../../shell/query/useRead';
import { READ_KINDS, getTodayOverview, listPeople } from '../../../entities/records';

const OVERVIEW_REFRESH_MS = 60_000;

export function useTodayOverview() {
  const read = useRead('get_today_overview', null, READ_KINDS.get_today_overview, getTodayOverview);
  return read;
}

/** Up to 200 people: the person filters and the Today deck need no more. */
export function usePeopleChoices() {
  return useRead('list_persons', { limit: 200 }, READ_KINDS.list_persons, listPeople);
}

/** The contact counts per day of the last `days` days. */
export function useHeatmap(days: number) {
  return useRead('get_heatmap', { days }, READ_KINDS.get_heatmap, () => getHeatmap(days));
}

export { OVERVIEW_REFRESH_MS };
