// The shapes of the organization, tag, relationship, import and card commands as these screens
// read and send them; the views that other people screens read too come from the shared module.
import type { OrganizationBrief, OrganizationView, Page, TagView } from './types';

export type { OrganizationBrief, OrganizationView, RelationshipTypeView, RelationshipView, TagView } from './types';
export type ListPage<T> = Page<T>;

export interface OrganizationPayload {
  name: string;
  type: string | null;
  industry: string | null;
  region: string | null;
  address: string | null;
  website: string | null;
  notes: string | null;
}

export interface OrganizationQuery {
  q?: string;
  type?: string;
  limit?: number;
  offset?: number;
}

export interface PersonBrief {
  id: number;
  name: string;
  avatar: string | null;
}

export interface ProjectBrief {
  id: number;
  name: string;
  status: string | null;
}

export interface OrganizationProfile {
  organization: OrganizationView;
  people: PersonBrief[];
  projects: ProjectBrief[];
  stats: { people_count: number; project_count: number };
}

export interface TagPayload {
  name: string;
  color: string | null;
  description: string | null;
}

export interface TagQuery {
  q?: string;
  limit?: number;
  offset?: number;
}

export interface TaggedPerson {
  id: number;
  name: string;
  avatar: string | null;
  title: string | null;
  organization: OrganizationBrief | null;
  importance: number;
  last_contact_at: string | null;
}

export interface ProjectSummary {
  id: number;
  name: string;
  category: string | null;
  status: string;
  priority: number;
  expected_close_at: string | null;
  people_count: number;
  organization_count: number;
}

export interface OrganizationSummary extends OrganizationBrief {
  people_count: number;
  project_count: number;
}

export interface PersonTitleRef {
  id: number;
  name: string;
  title: string | null;
}

export interface RelationshipSummary {
  id: number;
  source_person: PersonTitleRef | null;
  target_person: PersonTitleRef | null;
  relation_type: string;
  strength: number;
  notes: string | null;
}

export interface TagProfile {
  tag: TagView;
  people: TaggedPerson[];
  projects: ProjectSummary[];
  organizations: OrganizationSummary[];
  relationships: RelationshipSummary[];
  stats: { people_count: number; project_count: number; organization_count: number; relationship_count: number };
}

export type RelationshipDirection = 'undirected' | 'source_to_target' | 'target_to_source';

export interface RelationshipPayload {
  source_person_id: number;
  target_person_id: number;
  relation_type: string;
  strength: number;
  direction: RelationshipDirection;
  notes: string | null;
}

export interface RelationshipTypePayload {
  name: string;
  sort_order?: number;
}

export type ImportAction = 'create' | 'merge' | 'skip';

export interface ImportCandidate {
  temp_id: string;
  name: string;
  nickname: string | null;
  phone: string | null;
  email: string | null;
  city: string | null;
  organization: string | null;
  title: string | null;
  notes: string | null;
  matched_person_id: number | null;
  matched_person_name: string | null;
  default_action: string;
  action: string | null;
  selected: boolean;
  relationship_type: string | null;
  source: string | null;
  tags: string[];
  warnings: string[];
}

export interface ContactInput {
  name: string;
  nickname?: string | null;
  phone?: string | null;
  email?: string | null;
  city?: string | null;
  organization?: string | null;
  title?: string | null;
  notes?: string | null;
}

export interface ImportPreview {
  items: ImportCandidate[];
  total: number;
  warnings: string[];
}

export interface ApplyImportPayload {
  candidates: ImportCandidate[];
  default_relationship_type: string | null;
  default_source: string | null;
  default_tags: string[];
}

export interface ImportResult {
  persons_created: number;
  persons_updated: number;
  organizations_created: number;
  tags_created: number;
  skipped: number;
  warnings: string[];
}

export interface PublicCard {
  version: 1;
  card_id: string;
  name: string;
  title: string | null;
  organization: string | null;
  phone: string | null;
  email: string | null;
  wechat: string | null;
}

export interface PublicCardQr {
  url: string;
  svg: string;
}
