import { callCommand } from '../../../shell/bridge';
import type { OwnerProfile, OwnerProfilePayload } from '../../../shell/bridge/generated/commands';
import { written } from './personApi';

export function getOwnerProfile(): Promise<OwnerProfile> {
  return callCommand('get_owner_profile', '/api/profile/owner', undefined, {});
}

export function updateOwnerProfile(payload: OwnerProfilePayload): Promise<OwnerProfile> {
  return written(callCommand('update_owner_profile', '/api/profile/owner', { method: 'PUT', body: payload }, { payload }));
}
