// The reads of the person directory, one hook per command, each keyed by the record kinds its
// answer is made of so that a change to any of them refreshes the screens that show it.
import type { UseQueryResult } from '@tanstack/react-query';
import { callCommand } from '../../../shell/bridge';
import { useRead } from '../../../shell/query/useRead';
import { getAchievements, type AchievementItem } from '../../insights';
import { getOrganizationProfile, getTagProfile, listOrganizations, listRelationshipTypes, listTags } from './directoryApi';
import type {
  ListPage,
  OrganizationBrief,
  OrganizationProfile,
  OrganizationQuery,
  RelationshipTypeView,
  TagProfile,
  TagQuery,
  TagView,
} from './directoryShapes';
import { getOwnerProfile } from './ownerProfileApi';
import { getPerson, getPersonProfile, listPersons } from './personApi';
import type { OwnerProfile, Page, PersonProfile, PersonQuery, PersonSummary, PersonView } from './types';
import type { ProjectProfile } from '../../../shell/bridge/generated/commands';

/** A page of persons; the last page stays on screen while another query is read. */
export function usePersonsList(query: PersonQuery, enabled = true): UseQueryResult<Page<PersonSummary>, Error> {
  return useRead('list_persons', query, () => listPersons(query), { enabled, keepPrevious: true });
}

export function usePerson(id: number | null): UseQueryResult<PersonView, Error> {
  return useRead('get_person', { id }, () => getPerson(id ?? 0), { enabled: id !== null });
}

export function usePersonProfile(id: number | null): UseQueryResult<PersonProfile, Error> {
  return useRead('get_person_profile', { id }, () => getPersonProfile(id ?? 0), { enabled: id !== null });
}

export function useOrganizationsList(query: OrganizationQuery, enabled = true): UseQueryResult<ListPage<OrganizationBrief>, Error> {
  return useRead('list_organizations', query, () => listOrganizations(query), { enabled, keepPrevious: true });
}

export function useOrganizationProfile(id: number | null, enabled = true): UseQueryResult<OrganizationProfile, Error> {
  return useRead('get_organization_profile', { id }, () => getOrganizationProfile(id ?? 0), {
    enabled: enabled && id !== null,
  });
}

export function useTagsList(query: TagQuery, enabled = true): UseQueryResult<ListPage<TagView>, Error> {
  return useRead('list_tags', query, () => listTags(query), { enabled, keepPrevious: true });
}

export function useTagProfile(id: number | null, enabled = true): UseQueryResult<TagProfile, Error> {
  return useRead('get_tag_profile', { id }, () => getTagProfile(id ?? 0), { enabled: enabled && id !== null });
}

export function useRelationshipTypesList(limit = 300, enabled = true): UseQueryResult<ListPage<RelationshipTypeView>, Error> {
  const query = { limit };
  return useRead('list_relationship_types', query, () => listRelationshipTypes(query), { enabled });
}

export function useOwnerProfile(): UseQueryResult<OwnerProfile, Error> {
  return useRead('get_owner_profile', {}, getOwnerProfile);
}

export function useMilestones(): UseQueryResult<AchievementItem[], Error> {
  return useRead('get_achievements', {}, getAchievements);
}

export function useProjectProfile(id: number | null): UseQueryResult<ProjectProfile, Error> {
  return useRead(
    'get_project_profile',
    { id },
    async () => (await callCommand('get_project_profile', `/api/projects/${id ?? 0}/profile`, undefined, { id: id ?? 0 })) as ProjectProfile,
    { enabled: id !== null },
  );
}
