import type { PendingOperationView } from '../shell/bridge';

/** A queued write as get_pending_operations lists it: Bob's rename, waiting for the folder. */
export function queuedWrite(patch: Partial<PendingOperationView> = {}): PendingOperationView {
  return {
    created_at: '2024-05-01T08:30:00+00:00',
    entity_id: '3d813cbb-47fb-42ba-91df-831e1593ac29',
    entity_type: 'person',
    expected_revision: 1,
    held: false,
    held_code: null,
    held_message: null,
    name: 'Bob',
    operation: 'update',
    operation_id: 'op-1',
    writes: [{ field: 'name', value: 'Bob' }],
    ...patch,
  };
}
