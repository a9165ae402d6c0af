// The native shapes these screens exchange, as the command rows declare them. Stands in for
// the generated command types until they reach this branch; the names are the same.

export interface ApplyArchiveResult {
  archive: ArchiveDto;
  applied_fields: string[];
  skipped_fields: string[];
}

export interface ArchiveApplyPayload {
  selected_fields?: string[] | null;
  overwrite?: boolean | null;
}

export interface ArchiveDto {
  id: number;
  person_id: number;
  person_name: string | null;
  title: string;
  archive_type: string;
  file_name: string | null;
  stored_path: string | null;
  mime_type: string | null;
  size_bytes: number | null;
  content_text: string | null;
  parse_status: string | null;
  parse_error: string | null;
  parsed_summary: string | null;
  parsed_fields: unknown;
  parsed_at: string | null;
  applied_at: string | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

export interface ArchivePreview {
  archive_id: number;
  preview_type: string;
  content: string | null;
  file_url: string | null;
  file_name: string | null;
  mime_type: string | null;
}

export interface ArchiveQuery {
  person_id?: number | null;
  q?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface TextArchivePayload {
  person_id: number;
  title: string;
  content_text: string;
  notes?: string | null;
}

export interface UploadArchivePayload {
  person_id: number;
  title?: string | null;
  notes?: string | null;
  file_name: string;
  mime_type?: string | null;
  bytes: number[];
}

export interface Page<T> {
  items: T[];
  total: number;
  limit: number;
  offset: number;
}

export interface OrganizationBrief {
  id: number;
  name: string;
  type: string | null;
  industry: string | null;
  region: string | null;
}

export interface PersonBrief {
  id: number;
  name: string;
  avatar: string | null;
}

export interface TagRef {
  id: number;
  name: string;
  color: string;
}

export interface TagView {
  id: number;
  name: string;
  color: string;
  description: string | null;
  created_at: string;
  updated_at: string;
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

export interface SocialAccount {
  platform: string;
  account: string;
  label?: string;
}

export interface ProjectGraph {
  nodes: ProjectGraphNode[];
  edges: ProjectGraphEdge[];
}

export interface ProjectGraphEdge {
  id: string;
  source: string;
  target: string;
  type: string;
}

export interface ProjectGraphNode {
  id: string;
  type: string;
  label: string;
  ref_id: number;
}

export interface ProjectInteractionItem {
  id: number;
  title: string;
  interaction_type: string;
  occurred_at: string;
  summary: string | null;
  details: string | null;
  next_action: string | null;
  next_follow_up_at: string | null;
  mood: string | null;
  created_at: string;
  updated_at: string;
  persons: PersonBrief[];
}

export interface ProjectMemberOrganization {
  organization: OrganizationBrief;
  role: string;
  notes: string | null;
}

export interface ProjectMemberPerson {
  person: PersonBrief;
  role: string;
  influence_level: number;
  notes: string | null;
}

export interface ProjectOrganizationPayload {
  organization_id: number;
  role: string;
  notes?: string | null;
}

export interface ProjectPayload {
  name: string;
  category?: string | null;
  status: string;
  priority: number;
  description?: string | null;
  notes?: string | null;
  start_at?: string | null;
  expected_close_at?: string | null;
  closed_at?: string | null;
  tag_ids?: number[] | null;
  people?: ProjectPersonPayload[] | null;
  organizations?: ProjectOrganizationPayload[] | null;
}

export interface ProjectPersonPayload {
  person_id: number;
  role: string;
  influence_level: number;
  notes?: string | null;
}

export interface ProjectProfile {
  project: ProjectView;
  tags: TagRef[];
  people: ProjectMemberPerson[];
  organizations: ProjectMemberOrganization[];
  recent_interactions: ProjectInteractionItem[];
  pending_reminders: ProjectReminderItem[];
  stats: ProjectStats;
}

export interface ProjectQuery {
  q?: string | null;
  category?: string | null;
  status?: string | null;
  priority?: number | null;
  tag_id?: number | null;
  person_id?: number | null;
  organization_id?: number | null;
  limit?: number | null;
  offset?: number | null;
}

export interface ProjectReminderItem {
  id: number;
  title: string;
  reminder_type: string;
  due_at: string;
  status: string;
  effective_status: string;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

export interface ProjectStats {
  people_count: number;
  organization_count: number;
  interaction_count: number;
  pending_reminder_count: number;
}

export interface ProjectView {
  id: number;
  name: string;
  category: string | null;
  status: string;
  priority: number;
  description: string | null;
  notes: string | null;
  start_at: string | null;
  expected_close_at: string | null;
  closed_at: string | null;
  created_at: string;
  updated_at: string;
  tags: TagRef[];
  people_count: number;
  organization_count: number;
}

