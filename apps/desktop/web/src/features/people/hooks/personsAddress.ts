// What the address of the people page asks for when it is opened or the history moves.

export type ManagePanel = 'organizations' | 'tags' | 'relationships';

export interface PersonsAddress {
  manage: ManagePanel | null;
  staleOnly: boolean;
  newPerson: boolean;
  personId: number | null;
}

export function readPersonsAddress(search: string): PersonsAddress {
  const params = new URLSearchParams(search);
  const manage = params.get('manage');
  const person = params.get('person') ?? '';
  const personId = /^[0-9]+$/.test(person) && Number(person) > 0 && Number.isSafeInteger(Number(person)) ? Number(person) : null;
  return {
    manage: manage === 'organizations' || manage === 'tags' || manage === 'relationships' ? manage : null,
    staleOnly: params.get('focus') === 'stale',
    newPerson: params.get('new') === 'true',
    personId,
  };
}
