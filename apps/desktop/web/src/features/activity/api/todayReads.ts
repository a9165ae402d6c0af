// The reads of the Today screen.
import { getHeatmap } from '../../../entities/insights';
import { useRead } from '../../../shell/query/useRead';
import { getTodayOverview, listPeople } from '../../../entities/records';

const OVERVIEW_REFRESH_MS = 60_000;

export function useTodayOverview() {
  const read = useRead('get_today_overview', null, getTodayOverview);
  return read;
}

/** Up to 200 people: the person filters and the Today deck need no more. */
export function usePeopleChoices() {
  return useRead('list_persons', { limit: 200 }, listPeople);
}

/** The contact counts per day of the last `days` days. */
export function useHeatmap(days: number) {
  return useRead('get_heatmap', { days }, () => getHeatmap(days));
}

export { OVERVIEW_REFRESH_MS };
