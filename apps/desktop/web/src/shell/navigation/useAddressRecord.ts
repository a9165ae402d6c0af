import { useEffect, useRef } from 'react';
import { recordNumberOf } from './recordNumberOf';

/**
 * Follows the record an address parameter names on a page (`/tags?tag=3`): once when the page
 * opens and on every move of the history while it is shown.
 */
export function useAddressRecord(path: string, name: string, onRecord: (id: number) => void): void {
  const latest = useRef(onRecord);
  latest.current = onRecord;
  useEffect(() => {
    const follow = (): void => {
      if (window.location.pathname !== path) return;
      const id = recordNumberOf(window.location.search, name);
      if (id !== null) latest.current(id);
    };
    follow();
    window.addEventListener('popstate', follow);
    return () => window.removeEventListener('popstate', follow);
  }, [path, name]);
}
