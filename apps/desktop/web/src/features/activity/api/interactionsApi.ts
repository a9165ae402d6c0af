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
