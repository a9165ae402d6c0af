import { callCommand } from '../../../shell/bridge';
import type { Page, PersonPayload, PersonProfile, PersonSummary, PersonView, TodayOverview } from './activityTypes';
import type { Heatmap } from '../../../shell/bridge/generated/commands';

export function getTodayOverview(): Promise<TodayOverview> {
  return callCommand('get_today_overview', '/api/today', undefined);
}

/** Up to 200 people: the person filter and the Today deck both need no more. */
export function listPeople(): Promise<Page<PersonSummary>> {
  return callCommand('list_persons', '/api/persons', undefined, { query: { limit: 200 } });
}

export function getPerson(id: number): Promise<PersonView> {
  return callCommand('get_person', `/api/persons/${id}`, undefined, { id });
}

export function getPersonProfile(id: number): Promise<PersonProfile> {
  return callCommand('get_person_profile', `/api/persons/${id}/profile`, undefined, { id });
}

export function updatePerson(id: number, payload: PersonPayload): Promise<PersonView | null> {
  return callCommand('update_person', `/api/persons/${id}`, { method: 'PUT' }, { id, payload });
}

export function getHeatmap(days: number): Promise<Heatmap> {
  return callCommand('get_heatmap', '/api/heatmap', undefined, { days });
}

export function checkAchievements(): Promise<unknown> {
  return callCommand('check_achievements', '/api/achievements/check', { method: 'POST' });
}
