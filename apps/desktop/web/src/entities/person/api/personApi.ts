// The person commands as the screens call them; every answer is the command's unwrapped data.
import { callCommand } from '../../../shell/bridge';
import type {
  Page,
  PersonBatchPayload,
  PersonBatchResult,
  PersonPayload,
  PersonProfile,
  PersonQuery,
  PersonSummary,
  PersonView,
} from './types';

/** A write's data; the envelope type allows none, which only a delete answers with. */
export async function written<T>(answer: Promise<T | null>): Promise<T> {
  const data = await answer;
  if (data === null) throw new Error('操作失败，请稍后重试。');
  return data;
}

export function listPersons(query: PersonQuery = {}): Promise<Page<PersonSummary>> {
  return callCommand('list_persons', '/api/persons', undefined, { query });
}

export function getPerson(id: number): Promise<PersonView> {
  return callCommand('get_person', `/api/persons/${id}`, undefined, { id });
}

export function getPersonProfile(id: number): Promise<PersonProfile> {
  return callCommand('get_person_profile', `/api/persons/${id}/profile`, undefined, { id });
}

export function createPerson(payload: PersonPayload): Promise<PersonView> {
  return written(callCommand('create_person', '/api/persons', { method: 'POST', body: payload }, { payload }));
}

export function updatePerson(id: number, payload: PersonPayload): Promise<PersonView> {
  return written(callCommand('update_person', `/api/persons/${id}`, { method: 'PUT', body: payload }, { id, payload }));
}

export async function deletePerson(id: number): Promise<void> {
  await callCommand('delete_person', `/api/persons/${id}`, { method: 'DELETE' }, { id });
}

export function batchUpdatePersons(payload: PersonBatchPayload): Promise<PersonBatchResult> {
  return written(callCommand('batch_update_persons', '/api/persons/batch', { method: 'POST', body: payload }, { payload }));
}
