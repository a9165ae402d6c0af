// The native shapes the people screens use, as the native side declares them. Provisional:
// these become re-exports of the generated command types once those are on the main line.

export interface Page<T> {
  items: T[];
  total: number;
  limit: number;
  offset: number;
}

export interface PersonSummary {
  id: number;
  entity_id: string;
  name: string;
  avatar: string | null;
  nickname: string | null;
  phone: string | null;
  wechat: string | null;
  email: string | null;
  telegram: string | null;
  whatsapp: string | null;
  social_accounts: SocialAccount[];
  city: string | null;
  organization_id: number | null;
  title: string | null;
  relationship_type: string | null;
  is_starred: boolean;
  importance: number;
  last_contact_at: string | null;
  next_follow_up_at: string | null;
  created_at: string | null;
  updated_at: string | null;
  organization: OrganizationBrief | null;
  tags: TagRef[];
}

export interface PersonView {
  id: number;
  entity_id: string;
  name: string;
  avatar: string | null;
  nickname: string | null;
  phone: string | null;
  wechat: string | null;
  email: string | null;
  telegram: string | null;
  whatsapp: string | null;
  social_accounts: SocialAccount[];
  city: string | null;
  organization_id: number | null;
  title: string | null;
  relationship_type: string | null;
  is_starred: boolean;
  importance: number;
  closeness: number;
  trust_level: number;
  source: string | null;
  notes: string | null;
  preferences: string | null;
  cautions: string | null;
  birthday: string | null;
  anniversary: string | null;
  last_contact_at: string | null;
  next_follow_up_at: string | null;
  created_at: string | null;
  updated_at: string | null;
  organization: OrganizationBrief | null;
  tags: TagRef[];
  tag_ids: number[];
}

export interface PersonProfile {
  person: PersonView;
  organization: OrganizationBrief | null;
  tags: TagRef[];
  relationships: ProfileRelationship[];
  recent_interactions: ProfileInteraction[];
  pending_reminders: ProfileReminder[];
  related_projects: ProfileProject[];
  archives: ProfileArchive[];
  stats: PersonStats;
}

export interface PersonPayload {
  name: string;
  avatar?: string | null;
  nickname?: string | null;
  phone?: string | null;
  wechat?: string | null;
  email?: string | null;
  telegram?: string | null;
  whatsapp?: string | null;
  social_accounts?: SocialAccount[] | null;
  city?: string | null;
  organization_id?: number | null;
  title?: string | null;
  relationship_type?: string | null;
  is_starred?: boolean | null;
  importance?: number | null;
  closeness?: number | null;
  trust_level?: number | null;
  source?: string | null;
  notes?: string | null;
  preferences?: string | null;
  cautions?: string | null;
  birthday?: string | null;
  anniversary?: string | null;
  next_follow_up_at?: string | null;
  tag_ids?: number[] | null;
  clear_fields?: string[];
}

export interface PersonQuery {
  q?: string | null;
  organization_id?: number | null;
  relationship_type?: string | null;
  is_starred?: boolean | null;
  stale_only?: boolean | null;
  min_importance?: number | null;
  tag_id?: number | null;
  city?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface PersonBatchPayload {
  person_ids: number[];
  relationship_type?: string | null;
  organization_id?: number | null;
  city?: string | null;
  title?: string | null;
  is_starred?: boolean | null;
  importance?: number | null;
  closeness?: number | null;
  trust_level?: number | null;
  add_tag_ids?: number[] | null;
  remove_tag_ids?: number[] | null;
  delete?: boolean | null;
  source?: string | null;
}

export interface PersonBatchResult {
  requested: number;
  updated: number;
  skipped: number;
}

export interface SocialAccount {
  platform: string;
  account: string;
  label?: string;
}

export interface OrganizationBrief {
  id: number;
  name: string;
  type: string | null;
  industry: string | null;
  region: string | null;
}

export interface TagRef {
  id: number;
  name: string;
  color: string;
}

export interface ProfileRelationship {
  id: number;
  relation_type: string;
  strength: number;
  direction: string;
  notes: string | null;
  other_person: PersonTitleBrief;
}

export interface PersonTitleBrief {
  id: number;
  name: string;
  title: string | null;
  organization: OrganizationBrief | null;
}

export interface ProfileInteraction {
  id: number;
  title: string;
  interaction_type: string;
  occurred_at: string | null;
  summary: string | null;
  mood: string | null;
}

export interface ProfileReminder {
  id: number;
  title: string;
  due_at: string | null;
  status: string;
}

export interface ProfileProject {
  id: number;
  name: string;
  status: string | null;
  role: string | null;
}

export interface ProfileArchive {
  id: number;
  title: string;
  archive_type: string;
}

export interface PersonStats {
  relationship_count: number;
  interaction_count: number;
  pending_reminder_count: number;
  archive_count: number;
  project_count: number;
  active_project_count: number;
}

export interface OrganizationView {
  id: number;
  name: string;
  type: string | null;
  industry: string | null;
  region: string | null;
  address: string | null;
  website: string | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

export interface OrganizationCreate {
  name: string;
  type?: string | null;
  industry?: string | null;
  region?: string | null;
  address?: string | null;
  website?: string | null;
  notes?: string | null;
}

export interface OrganizationQuery {
  q?: string | null;
  type?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface TagView {
  id: number;
  name: string;
  color: string;
  description: string | null;
  created_at: string;
  updated_at: string;
}

export interface TagPayload {
  name: string;
  color?: string | null;
  description?: string | null;
}

export interface TagQuery {
  q?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface RelationshipTypeView {
  id: number;
  name: string;
  sort_order: number;
  created_at: string;
  updated_at: string;
}

export interface RelationshipTypeQuery {
  q?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface RelationshipPayload {
  source_person_id: number;
  target_person_id: number;
  relation_type: string;
  strength?: number | null;
  direction?: string | null;
  notes?: string | null;
}

export interface RelationshipView {
  id: number;
  source_person_id: number;
  target_person_id: number;
  relation_type: string;
  strength: number;
  direction: string;
  notes: string | null;
  evidence_interaction_id: number | null;
  created_at: string;
  updated_at: string;
  source_person: PersonTitleBrief | null;
  target_person: PersonTitleBrief | null;
}

export interface OwnerProfile {
  id: number;
  name: string;
  avatar: string | null;
  title: string | null;
  bio: string | null;
  city: string | null;
  phone: string | null;
  email: string | null;
}

export interface OwnerProfilePayload {
  name?: string | null;
  avatar?: string | null;
  title?: string | null;
  bio?: string | null;
  city?: string | null;
  phone?: string | null;
  email?: string | null;
}
