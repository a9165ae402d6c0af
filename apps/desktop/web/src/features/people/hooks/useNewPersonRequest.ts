import { useState } from 'react';

/**
 * Whether the directory was opened to add a person ("/persons?new=true"). The request is read
 * once, at mount, and taken off the location so that a reload does not repeat it.
 */
export function useNewPersonRequest(): boolean {
  const [requested] = useState(() => {
    const wanted = new URLSearchParams(window.location.search).get('new') === 'true';
    if (wanted) window.history.replaceState(window.history.state, '', '/persons');
    return wanted;
  });
  return requested;
}
