import { useEffect, useRef } from 'react';
import { readPersonsAddress, type ManagePanel } from './personsAddress';
import { tidyAddress } from '../../../shell/navigation/openAddress';

export interface PersonsAddressHandlers {
  onManage: (panel: ManagePanel) => void;
  onStaleOnly: (staleOnly: boolean) => void;
  onNewPerson: () => void;
  onPerson: (id: number) => void;
  onOrganization: (id: number) => void;
}

/**
 * The address asks for a panel, a filter, a new person, a person's detail or an organization's,
 * on opening the page and on every step back or forward. A person's detail is opened once per
 * person.
 */
export function useFollowPersonsAddress(handlers: PersonsAddressHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  const openedPersons = useRef(new Set<number>());
  useEffect(() => {
    const follow = (): void => {
      if (window.location.pathname !== '/persons') return;
      const address = readPersonsAddress(window.location.search);
      const { onManage, onStaleOnly, onNewPerson, onPerson, onOrganization } = latest.current;
      if (address.manage !== null) onManage(address.manage);
      onStaleOnly(address.staleOnly);
      if (address.newPerson) {
        tidyAddress('/persons');
        onNewPerson();
      }
      if (address.personId !== null && !openedPersons.current.has(address.personId)) {
        openedPersons.current.add(address.personId);
        onPerson(address.personId);
      }
      if (address.organizationId !== null) onOrganization(address.organizationId);
    };
    follow();
    window.addEventListener('popstate', follow);
    return () => window.removeEventListener('popstate', follow);
  }, []);
}
