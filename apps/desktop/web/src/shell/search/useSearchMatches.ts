import { callCommand } from '../bridge';
import { useRead } from '../query/useRead';
import { interactionMatch, MATCHES_PER_KIND, organizationMatch, personMatch, tagMatch, type SearchMatch } from './searchMatches';

// One read per list command, each with the typed text as its `q`, keyed by the record kinds
// the command declares, so a change elsewhere refreshes an open list of matches.

export function usePersonMatches(q: string, enabled: boolean) {
  const query = { q, limit: MATCHES_PER_KIND };
  return useRead(
    'list_persons',
    { query },
    async (): Promise<SearchMatch[]> => (await callCommand('list_persons', '/api/persons', undefined, { query: { ...query } })).items.map(personMatch),
    { enabled, keepPrevious: true },
  );
}

export function useOrganizationMatches(q: string, enabled: boolean) {
  const query = { q, limit: MATCHES_PER_KIND };
  return useRead(
    'list_organizations',
    { query },
    async (): Promise<SearchMatch[]> =>
      (await callCommand('list_organizations', '/api/organizations', undefined, { query: { ...query } })).items.map(organizationMatch),
    { enabled, keepPrevious: true },
  );
}

export function useTagMatches(q: string, enabled: boolean) {
  const query = { q, limit: MATCHES_PER_KIND };
  return useRead(
    'list_tags',
    { query },
    async (): Promise<SearchMatch[]> => (await callCommand('list_tags', '/api/tags', undefined, { query: { ...query } })).items.map(tagMatch),
    { enabled, keepPrevious: true },
  );
}

export function useInteractionMatches(q: string, enabled: boolean) {
  const query = { q, limit: MATCHES_PER_KIND };
  return useRead(
    'list_interactions',
    { query },
    async (): Promise<SearchMatch[]> =>
      (await callCommand('list_interactions', '/api/interactions', undefined, { query: { ...query } })).items.map(interactionMatch),
    { enabled, keepPrevious: true },
  );
}
