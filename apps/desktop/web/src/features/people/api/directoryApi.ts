import { callCommand, invokeCommand } from '../../../shell/bridge';
import type {
  ApplyImportPayload,
  ContactInput,
  ImportPreview,
  ImportResult,
  ListPage,
  OrganizationPayload,
  OrganizationProfile,
  OrganizationQuery,
  OrganizationView,
  PublicCard,
  PublicCardQr,
  RelationshipPayload,
  RelationshipTypePayload,
  RelationshipTypeView,
  RelationshipView,
  TagPayload,
  TagProfile,
  TagQuery,
  TagView,
} from './directoryShapes';

// Reads go by command name; writes name the path-style request they stand for. Each answer
// arrives with a mutation envelope already unwrapped and announced on the window.

function body(payload: unknown): { method: 'POST' | 'PUT'; body: string } {
  return { method: 'POST', body: JSON.stringify(payload) };
}

export function listOrganizations(query: OrganizationQuery = {}): Promise<ListPage<OrganizationView>> {
  return callCommand('list_organizations', '/api/organizations', undefined, { query }) as Promise<ListPage<OrganizationView>>;
}

export function createOrganization(payload: Partial<OrganizationPayload> & { name: string }): Promise<OrganizationView> {
  return callCommand('create_organization', '/api/organizations', body(payload), { payload }) as Promise<OrganizationView>;
}

export function getOrganizationProfile(id: number): Promise<OrganizationProfile> {
  return callCommand('get_organization_profile', `/api/organizations/${id}/profile`, undefined, { id }) as Promise<OrganizationProfile>;
}

export function updateOrganization(id: number, payload: OrganizationPayload): Promise<OrganizationView> {
  return callCommand('update_organization', `/api/organizations/${id}`, { ...body(payload), method: 'PUT' }, {
    id,
    payload,
  }) as Promise<OrganizationView>;
}

export function listTags(query: TagQuery = {}): Promise<ListPage<TagView>> {
  return callCommand('list_tags', '/api/tags', undefined, { query }) as Promise<ListPage<TagView>>;
}

export function createTag(payload: TagPayload): Promise<TagView> {
  return callCommand('create_tag', '/api/tags', body(payload), { payload }) as Promise<TagView>;
}

export function getTagProfile(id: number): Promise<TagProfile> {
  return callCommand('get_tag_profile', `/api/tags/${id}/profile`, undefined, { id }) as Promise<TagProfile>;
}

export function updateTag(id: number, payload: TagPayload): Promise<TagView> {
  return callCommand('update_tag', `/api/tags/${id}`, { ...body(payload), method: 'PUT' }, { id, payload }) as Promise<TagView>;
}

export function deleteTag(id: number): Promise<unknown> {
  return callCommand('delete_tag', `/api/tags/${id}`, { method: 'DELETE' }, { id });
}

export function createRelationship(payload: RelationshipPayload): Promise<RelationshipView> {
  return callCommand('create_relationship', '/api/relationships', body(payload), { payload }) as Promise<RelationshipView>;
}

export function listRelationshipTypes(query: TagQuery = {}): Promise<ListPage<RelationshipTypeView>> {
  return callCommand('list_relationship_types', '/api/relationship-types', undefined, { query }) as Promise<
    ListPage<RelationshipTypeView>
  >;
}

export function createRelationshipType(payload: RelationshipTypePayload): Promise<RelationshipTypeView> {
  return callCommand('create_relationship_type', '/api/relationship-types', body(payload), {
    payload,
  }) as Promise<RelationshipTypeView>;
}

export function updateRelationshipType(id: number, payload: RelationshipTypePayload): Promise<RelationshipTypeView> {
  return callCommand('update_relationship_type', `/api/relationship-types/${id}`, { ...body(payload), method: 'PUT' }, {
    id,
    payload,
  }) as Promise<RelationshipTypeView>;
}

export function deleteRelationshipType(id: number): Promise<unknown> {
  return callCommand('delete_relationship_type', `/api/relationship-types/${id}`, { method: 'DELETE' }, { id });
}

export function previewContactsImport(contacts: ContactInput[]): Promise<ImportPreview> {
  const payload = { contacts };
  return callCommand('preview_contacts_import', '/api/data/import/persons-contacts/preview', body(payload), {
    payload,
  }) as Promise<ImportPreview>;
}

export function applyContactsImport(payload: ApplyImportPayload): Promise<ImportResult> {
  return callCommand('apply_vcard_import', '/api/data/import/persons-vcard/apply', body(payload), {
    payload,
  }) as Promise<ImportResult>;
}

/** The system address book's contacts; the raw call, its refusal passed on as it comes. */
export function readSystemContacts(): Promise<ContactInput[]> {
  // The generated map types this result as null: the Linux side always refuses the call.
  return invokeCommand('read_macos_contacts', {}) as Promise<unknown> as Promise<ContactInput[]>;
}

export function generatePublicCardQr(card: PublicCard): Promise<PublicCardQr> {
  return callCommand('generate_public_card_qr', '/api/public-card/qr', body(card), { card }) as Promise<PublicCardQr>;
}
