import { callCommand } from '../../../shell/bridge';
import type { InteractionPayload, InteractionQuery, InteractionView, Page } from './activityTypes';

export function listInteractions(query: InteractionQuery): Promise<Page<InteractionView>> {
  return callCommand('list_interactions', '/api/interactions', undefined, { query });
}

export function createInteraction(payload: InteractionPayload): Promise<InteractionView | null> {
  return callCommand('create_interaction', '/api/interactions', { method: 'POST' }, { payload });
}

export function updateInteraction(id: number, payload: InteractionPayload): Promise<InteractionView | null> {
  return callCommand('update_interaction', `/api/interactions/${id}`, { method: 'PUT' }, { id, payload });
}

export function deleteInteraction(id: number): Promise<null> {
  return callCommand('delete_interaction', `/api/interactions/${id}`, { method: 'DELETE' }, { id });
}

const SEARCH_PAGE = 200;

/**
 * An interaction as stored now, read again through the list (there is no read of a single
 * interaction): first among those of its first person or project, then among all. Null when
 * it is gone.
 */
export async function findInteraction(id: number, known: Pick<InteractionView, 'persons' | 'projects'>): Promise<InteractionView | null> {
  const narrowed: InteractionQuery[] = [];
  const person = known.persons[0];
  const project = known.projects[0];
  if (person !== undefined) narrowed.push({ person_id: person.id });
  if (project !== undefined) narrowed.push({ project_id: project.id });
  for (const filter of [...narrowed, {}]) {
    for (let offset = 0; ; offset += SEARCH_PAGE) {
      const page = await listInteractions({ ...filter, limit: SEARCH_PAGE, offset });
      const found = page.items.find((item) => item.id === id);
      if (found !== undefined) return found;
      if (page.items.length < SEARCH_PAGE) break;
    }
  }
  return null;
}
