import { useCallback, useMemo, useState } from 'react';
import {
  useOrganizationsList,
  useRelationshipTypesList,
  relationTypeChoices,
  useTagsList,
  type OrganizationBrief,
  type OrganizationView,
  type TagView,
} from '../../../entities/person';
import { createdFirst, createdNow, type Created } from './createdFirst';

const ORGANIZATION_QUERY = { limit: 200 };
const TAG_QUERY = { limit: 300 };

/** The organizations, tags and relationship types the people page offers in its filters and forms. */
export function usePersonReferences() {
  const organizationsRead = useOrganizationsList(ORGANIZATION_QUERY);
  const tagsRead = useTagsList(TAG_QUERY);
  const typesRead = useRelationshipTypesList(300);
  // What this page just created goes first, as soon as it is answered.
  const [createdOrganizations, setCreatedOrganizations] = useState<Array<Created<OrganizationBrief>>>([]);
  const [createdTags, setCreatedTags] = useState<Array<Created<TagView>>>([]);
  const organizations = useMemo(
    () => createdFirst(createdOrganizations, organizationsRead.data?.items, organizationsRead.dataUpdatedAt),
    [createdOrganizations, organizationsRead.data, organizationsRead.dataUpdatedAt],
  );
  const tags = useMemo(() => createdFirst(createdTags, tagsRead.data?.items, tagsRead.dataUpdatedAt), [createdTags, tagsRead.data, tagsRead.dataUpdatedAt]);
  const relationshipTypes = useMemo(() => typesRead.data?.items ?? [], [typesRead.data]);
  const recordedTypes = useMemo(() => relationshipTypes.map((type) => type.name.trim()), [relationshipTypes]);
  const onOrganizationCreated = useCallback(
    (organization: OrganizationView) => setCreatedOrganizations((current) => [createdNow(organization), ...current]),
    [],
  );
  const onTagCreated = useCallback((tag: TagView) => setCreatedTags((current) => [createdNow(tag), ...current]), []);
  return {
    organizations,
    tags,
    relationshipTypes,
    /** The type names the forms offer. */
    choices: relationTypeChoices(relationshipTypes.map((type) => type.name)),
    recordedTypes,
    failure: organizationsRead.error ?? tagsRead.error ?? typesRead.error,
    onOrganizationCreated,
    onTagCreated,
  };
}
