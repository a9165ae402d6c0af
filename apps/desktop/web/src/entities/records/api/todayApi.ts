import { callCommand } from '../../../shell/bridge';
import type { Page, PersonPayload, PersonSummary, PersonView, TodayOverview } from './activityTypes';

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

export function updatePerson(id: number, payload: PersonPayload): Promise<PersonView | null> {
  return callCommand('update_person', `/api/persons/${id}`, { method: 'PUT' }, { id, payload });
}
