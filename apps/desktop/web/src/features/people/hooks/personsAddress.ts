// What the address of the people page asks for when it is opened or the history moves.
import { recordNumberOf } from '../../../shell/navigation/recordNumberOf';

export type ManagePanel = 'organizations' | 'tags' | 'relationships';

export interface PersonsAddress {
  manage: ManagePanel | null;
  staleOnly: boolean;
  newPerson: boolean;
  personId: number | null;
  organizationId: number | null;
}

export function readPersonsAddress(search: string): PersonsAddress {
  const params = new URLSearchParams(search);
  const manage = params.get('manage');
  return {
    manage: manage === 'organizations' || manage === 'tags' || manage === 'relationships' ? manage : null,
    staleOnly: params.get('focus') === 'stale',
    newPerson: params.get('new') === 'true',
    personId: recordNumberOf(search, 'person'),
    organizationId: recordNumberOf(search, 'organization'),
  };
}
