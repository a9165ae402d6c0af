// The organizations, tags and relationship types the people page offers, and the records it
// creates inline.
import { callCommand, type ApiRequestOptions, type CommandArgs } from '../../../shell/bridge';
import { written } from './personApi';
import type { OrganizationView, Page, RelationshipTypeView, RelationshipView, TagView } from './types';
import type { RelationshipRequest } from '../hooks/personForm';

// Typed here until the command map knows these commands.
const call = callCommand as <T>(name: string, path: string, options: ApiRequestOptions | undefined, args: CommandArgs) => Promise<T>;

export function listOrganizations(limit = 200): Promise<Page<OrganizationView>> {
  return call('list_organizations', '/api/organizations', undefined, { query: { limit } });
}

export function listTags(limit = 300): Promise<Page<TagView>> {
  return call('list_tags', '/api/tags', undefined, { query: { limit } });
}

export function listRelationshipTypes(limit = 300): Promise<Page<RelationshipTypeView>> {
  return call('list_relationship_types', '/api/relationship-types', undefined, { query: { limit } });
}

export function createOrganization(name: string): Promise<OrganizationView> {
  const payload = { name };
  return written(call('create_organization', '/api/organizations', { method: 'POST', body: payload }, { payload }));
}

export const NEW_TAG_COLOR = '#64748b';

export function createTag(name: string): Promise<TagView> {
  const payload = { name, color: NEW_TAG_COLOR };
  return written(call('create_tag', '/api/tags', { method: 'POST', body: payload }, { payload }));
}

export function createRelationship(payload: RelationshipRequest): Promise<RelationshipView> {
  return written(call('create_relationship', '/api/relationships', { method: 'POST', body: payload }, { payload }));
}
