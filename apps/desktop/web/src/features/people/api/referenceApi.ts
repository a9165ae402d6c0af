// The organizations, tags and relationship types the people page offers, and the records it
// creates inline, in the page's own terms.
import {
  createOrganization as createOrganizationRecord,
  createRelationship as createRelationshipRecord,
  createTag as createTagRecord,
  listOrganizations as listOrganizationRecords,
  listRelationshipTypes as listRelationshipTypeRecords,
  listTags as listTagRecords,
  type ListPage,
  type OrganizationBrief,
  type OrganizationView,
  type RelationshipTypeView,
  type RelationshipView,
  type TagView,
} from '../../../entities/person';
import type { RelationshipRequest } from '../hooks/personForm';

export function listOrganizations(limit = 200): Promise<ListPage<OrganizationBrief>> {
  return listOrganizationRecords({ limit });
}

export function listTags(limit = 300): Promise<ListPage<TagView>> {
  return listTagRecords({ limit });
}

export function listRelationshipTypes(limit = 300): Promise<ListPage<RelationshipTypeView>> {
  return listRelationshipTypeRecords({ limit });
}

export function createOrganization(name: string): Promise<OrganizationView> {
  return createOrganizationRecord({ name });
}

export const NEW_TAG_COLOR = '#64748b';

export function createTag(name: string): Promise<TagView> {
  return createTagRecord({ name, color: NEW_TAG_COLOR, description: null });
}

export function createRelationship(request: RelationshipRequest): Promise<RelationshipView> {
  return createRelationshipRecord(request);
}
