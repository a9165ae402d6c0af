import { callCommand, invokeCommand } from '../../../shell/bridge';
import { written } from './personApi';
import type {
  ApplyImportPayload,
  ContactInput,
  ImportPreview,
  ImportResult,
  ListPage,
  OrganizationBrief,
  OrganizationChanges,
  OrganizationProfile,
  OrganizationQuery,
  OrganizationView,
  PublicCard,
  PublicCardQr,
  RelationshipPayload,
  RelationshipTypePayload,
  RelationshipTypeQuery,
  RelationshipTypeView,
  RelationshipView,
  TagPayload,
  TagProfile,
  TagQuery,
  TagView,
} from './directoryShapes';

// Reads go by command name; writes name the path-style request they stand for. A write's
// answer arrives with its mutation envelope already unwrapped and announced on the window.

function post(payload: unknown): { method: 'POST'; body: string } {
  return { method: 'POST', body: JSON.stringify(payload) };
}

function put(payload: unknown): { method: 'PUT'; body: string } {
  return { method: 'PUT', body: JSON.stringify(payload) };
}

export function listOrganizations(query: OrganizationQuery = {}): Promise<ListPage<OrganizationBrief>> {
  return callCommand('list_organizations', '/api/organizations', undefined, { query });
}

export function createOrganization(payload: OrganizationChanges): Promise<OrganizationView> {
  return written(callCommand('create_organization', '/api/organizations', post(payload), { payload }));
}

export function getOrganizationProfile(id: number): Promise<OrganizationProfile> {
  return callCommand('get_organization_profile', `/api/organizations/${id}/profile`, undefined, { id });
}

export function updateOrganization(id: number, payload: OrganizationChanges): Promise<OrganizationView> {
  return written(callCommand('update_organization', `/api/organizations/${id}`, put(payload), { id, payload }));
}

export function listTags(query: TagQuery = {}): Promise<ListPage<TagView>> {
  return callCommand('list_tags', '/api/tags', undefined, { query });
}

export function createTag(payload: TagPayload): Promise<TagView> {
  return written(callCommand('create_tag', '/api/tags', post(payload), { payload }));
}

export function getTagProfile(id: number): Promise<TagProfile> {
  return callCommand('get_tag_profile', `/api/tags/${id}/profile`, undefined, { id });
}

export function updateTag(id: number, payload: TagPayload): Promise<TagView> {
  return written(callCommand('update_tag', `/api/tags/${id}`, put(payload), { id, payload }));
}

export async function deleteTag(id: number): Promise<void> {
  await callCommand('delete_tag', `/api/tags/${id}`, { method: 'DELETE' }, { id });
}

export function createRelationship(payload: RelationshipPayload): Promise<RelationshipView> {
  return written(callCommand('create_relationship', '/api/relationships', post(payload), { payload }));
}

export function listRelationshipTypes(query: RelationshipTypeQuery = {}): Promise<ListPage<RelationshipTypeView>> {
  return callCommand('list_relationship_types', '/api/relationship-types', undefined, { query });
}

export function createRelationshipType(payload: RelationshipTypePayload): Promise<RelationshipTypeView> {
  return written(callCommand('create_relationship_type', '/api/relationship-types', post(payload), { payload }));
}

export function updateRelationshipType(id: number, payload: RelationshipTypePayload): Promise<RelationshipTypeView> {
  return written(callCommand('update_relationship_type', `/api/relationship-types/${id}`, put(payload), { id, payload }));
}

export async function deleteRelationshipType(id: number): Promise<void> {
  await callCommand('delete_relationship_type', `/api/relationship-types/${id}`, { method: 'DELETE' }, { id });
}

export function previewContactsImport(contacts: ContactInput[]): Promise<ImportPreview> {
  const payload = { contacts };
  return callCommand('preview_contacts_import', '/api/data/import/persons-contacts/preview', post(payload), { payload });
}

export function applyContactsImport(payload: ApplyImportPayload): Promise<ImportResult> {
  return written(callCommand('apply_vcard_import', '/api/data/import/persons-vcard/apply', post(payload), { payload }));
}

/**
 * The system address book's contacts: the raw call, its refusal passed on as it comes. This
 * platform has no address book the program can read, so the call always refuses.
 */
export async function readSystemContacts(): Promise<ContactInput[]> {
  await invokeCommand('read_macos_contacts', {});
  return [];
}

export function generatePublicCardQr(card: PublicCard): Promise<PublicCardQr> {
  return callCommand('generate_public_card_qr', '/api/public-card/qr', post(card), { card });
}
