// The native commands' arguments and results, printed by quillory_typegen from the
// command rows and the registered shapes. Do not edit: rebuild it with
//   cmake --build <build folder> --target generated_commands

export interface AchievementItem {
  slug: string;
  name: string;
  description: string | null;
  icon: string | null;
  category: string;
  secret: boolean;
  earned_at: string | null;
  seen: boolean | null;
}

export interface AchievementList {
  items: AchievementItem[];
}

export interface ApplyArchiveResult {
  archive: ArchiveDto;
  applied_fields: string[];
  skipped_fields: string[];
}

export interface ApplyImportPayload {
  candidates?: VCardCandidate[];
  default_relationship_type?: string | null;
  default_source?: string | null;
  default_tags?: string[];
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

export interface BridgePeople {
  items: BridgePerson[];
}

export interface BridgePerson {
  id: number;
  name: string;
  tags: string[];
}

export interface ChartPoint {
  label: string;
  value: number;
}

export interface ConnectedPerson {
  id: number;
  name: string;
  connections: number;
}

export interface ContactsPreview {
  items: VCardCandidate[];
  total: number;
  warnings: string[];
}

export interface ContactsPreviewPayload {
  contacts: NativeContactInput[];
}

export type EntityCounts = Record<string, number>;

export interface GraphData {
  nodes: GraphNode[];
  edges: GraphEdge[];
}

export interface GraphEdge {
  id: string;
  source: string;
  target: string;
  type: string;
  edge_type: string | null;
  source_type: string | null;
  target_type: string | null;
  relation_type: string | null;
  strength: number | null;
  label: string | null;
  weight: number | null;
  metadata: unknown;
}

export interface GraphNode {
  id: string;
  type: string;
  label: string;
  ref_id: number;
  title: string | null;
  avatar: string | null;
  tags: string[] | null;
  size: number | null;
  color: string | null;
  degree: number | null;
  metadata: unknown;
  x: number | null;
  y: number | null;
}

export interface Heatmap {
  items: HeatmapDay[];
}

export interface HeatmapDay {
  date: string;
  count: number;
}

export interface ImportResult {
  persons_created: number;
  persons_updated: number;
  organizations_created: number;
  tags_created: number;
  skipped: number;
  warnings: string[];
}

export interface ImportantDate {
  person_id: number;
  person_name: string;
  date_type: string;
  date: string;
  days_left: number;
}

export interface InsightItem {
  type: string;
  title: string;
  description: string;
  icon: string | null;
  action_label: string | null;
  action_route: string | null;
}

export interface Insights {
  items: InsightItem[];
}

export interface InteractionPayload {
  title: string;
  interaction_type: string;
  occurred_at: string;
  summary?: string | null;
  details?: string | null;
  next_action?: string | null;
  next_follow_up_at?: string | null;
  mood?: string | null;
  person_ids?: number[] | null;
  organization_ids?: number[] | null;
  project_ids?: number[] | null;
}

export interface InteractionQuery {
  q?: string | null;
  person_id?: number | null;
  project_id?: number | null;
  interaction_type?: string | null;
  date_from?: string | null;
  date_to?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface InteractionView {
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
  organizations: NamedRef[];
  projects: NamedRef[];
}

export interface MoodCount {
  mood: string;
  count: number;
}

export interface MoodStats {
  items: MoodCount[];
}

export interface MutationResult<T> {
  data: T | null;
  persistence: Persistence;
  operation_id?: string;
  warnings: MutationWarning[];
}

export interface MutationWarning {
  code: string;
  message: string;
}

export interface NamedRef {
  id: number;
  name: string;
}

export interface NativeContactInput {
  name: string;
  nickname?: string | null;
  phone?: string | null;
  email?: string | null;
  city?: string | null;
  organization?: string | null;
  title?: string | null;
  notes?: string | null;
}

export interface NetworkStats {
  total_people: number;
  total_relationships: number;
  total_interactions: number;
  relationship_types: RelationshipTypeCount[];
  most_connected: ConnectedPerson[];
  most_recent: RecentContact[];
  tags: TagCount[];
}

export interface OrganizationBrief {
  id: number;
  name: string;
  type: string | null;
  industry: string | null;
  region: string | null;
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

export interface OrganizationProfile {
  organization: OrganizationView;
  people: PersonBrief[];
  projects: ProjectBrief[];
  stats: OrganizationStats;
}

export interface OrganizationQuery {
  q?: string | null;
  type?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface OrganizationStats {
  people_count: number;
  project_count: number;
}

export interface OrganizationSummary {
  id: number;
  name: string;
  type: string | null;
  industry: string | null;
  region: string | null;
  people_count: number;
  project_count: number;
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

export interface PackedEdges {
  source: number[];
  target: number[];
  type: number[];
  edge_type: number[];
  source_type: number[];
  target_type: number[];
  named: number[];
  id: string[];
  detailed: number[];
  relation_type: number[];
  strength: (number | null)[];
  label: number[];
  weight: (number | null)[];
  metadata: unknown[];
}

export interface PackedGraph {
  texts: string[];
  keys: string[][];
  nodes: PackedNodes;
  edges: PackedEdges;
}

export interface PackedNodes {
  id: string[];
  type: number[];
  label: string[];
  ref_id: number[];
  title: number[];
  avatar: number[];
  tags: (number[] | null)[];
  size: (number | null)[];
  color: number[];
  degree: (number | null)[];
  metadata: unknown[];
  x: (number | null)[];
  y: (number | null)[];
}

export interface Page<T> {
  items: T[];
  total: number;
  limit: number;
  offset: number;
}

export interface PendingOperationView {
  created_at: string;
  entity_id: string;
  entity_type: string;
  error?: string;
  expected_revision: number | null;
  held: boolean;
  held_code: string | null;
  held_message: string | null;
  name: string | null;
  operation: string | null;
  operation_id: string;
  writes: PendingWriteField[];
}

export interface PendingWriteField {
  field: string;
  names?: (string | null)[];
  value: string | null;
}

export type Persistence = "committed" | "pending_workspace";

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
  unreadable_ids: number[];
}

export interface PersonBrief {
  id: number;
  name: string;
  avatar: string | null;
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

export interface PersonRelationshipView {
  id: number;
  relation_type: string;
  strength: number;
  direction: string;
  other_person: PersonTitleBrief;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

export interface PersonStats {
  relationship_count: number;
  interaction_count: number;
  pending_reminder_count: number;
  archive_count: number;
  project_count: number;
  active_project_count: number;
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

export interface PersonTitleBrief {
  id: number;
  name: string;
  title: string | null;
  organization: OrganizationBrief | null;
}

export interface PersonTitleRef {
  id: number;
  name: string;
  title: string | null;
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

export interface ProfileArchive {
  id: number;
  title: string;
  archive_type: string;
}

export interface ProfileInteraction {
  id: number;
  title: string;
  interaction_type: string;
  occurred_at: string | null;
  summary: string | null;
  mood: string | null;
}

export interface ProfileProject {
  id: number;
  name: string;
  status: string | null;
  role: string | null;
}

export interface ProfileRelationship {
  id: number;
  relation_type: string;
  strength: number;
  direction: string;
  notes: string | null;
  other_person: PersonTitleBrief;
}

export interface ProfileReminder {
  id: number;
  title: string;
  due_at: string | null;
  status: string;
}

export interface ProjectBrief {
  id: number;
  name: string;
  status: string | null;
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

export interface ProjectRelatedPerson {
  project: ProjectBrief;
  person: PersonTitleBrief;
  role: string;
  influence_level: number;
  last_contact_at: string | null;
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

export interface ProjectSummary {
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
  people_count: number;
  organization_count: number;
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

export interface PublicCardQr {
  url: string;
  svg: string;
}

export interface PublicCardV1 {
  version: number;
  card_id: string;
  name: string;
  title?: string;
  organization?: string;
  phone?: string;
  email?: string;
  wechat?: string;
}

export interface RecentContact {
  id: number;
  name: string;
  interactions_90d: number;
}

export interface RelationshipPayload {
  source_person_id: number;
  target_person_id: number;
  relation_type: string;
  strength?: number | null;
  direction?: string | null;
  notes?: string | null;
}

export interface RelationshipSummary {
  id: number;
  source_person: PersonTitleRef | null;
  target_person: PersonTitleRef | null;
  relation_type: string;
  strength: number;
  notes: string | null;
}

export interface RelationshipTypeCount {
  type: string;
  count: number;
}

export interface RelationshipTypePayload {
  name: string;
  sort_order?: number | null;
}

export interface RelationshipTypeQuery {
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

export interface ReminderPayload {
  title: string;
  reminder_type: string;
  due_at: string;
  person_id?: number | null;
  organization_id?: number | null;
  interaction_id?: number | null;
  project_id?: number | null;
  status?: string | null;
  notes?: string | null;
}

export interface ReminderQuery {
  status?: string | null;
  person_id?: number | null;
  project_id?: number | null;
}

export interface ReminderView {
  id: number;
  title: string;
  reminder_type: string;
  due_at: string;
  person_id: number | null;
  organization_id: number | null;
  interaction_id: number | null;
  project_id: number | null;
  status: string;
  effective_status: string;
  notes: string | null;
  created_at: string;
  updated_at: string;
  person: PersonBrief | null;
  organization: NamedRef | null;
  project: NamedRef | null;
}

export interface RetryReport {
  committed: string[];
  still_pending: string[];
}

export interface SnoozePayload {
  due_at: string;
}

export interface SocialAccount {
  platform: string;
  account: string;
  label?: string;
}

export interface StreakView {
  current_streak: number;
  longest_streak: number;
  last_active_date: string | null;
}

export interface TagCount {
  name: string;
  count: number;
}

export interface TagPayload {
  name: string;
  color?: string | null;
  description?: string | null;
}

export interface TagProfile {
  tag: TagView;
  people: TaggedPerson[];
  projects: ProjectSummary[];
  organizations: OrganizationSummary[];
  relationships: RelationshipSummary[];
  stats: TagStats;
}

export interface TagQuery {
  q?: string | null;
  limit?: number | null;
  offset?: number | null;
}

export interface TagRef {
  id: number;
  name: string;
  color: string;
}

export interface TagStats {
  people_count: number;
  project_count: number;
  organization_count: number;
  relationship_count: number;
}

export interface TagView {
  id: number;
  name: string;
  color: string;
  description: string | null;
  created_at: string;
  updated_at: string;
}

export interface TaggedPerson {
  id: number;
  name: string;
  avatar: string | null;
  nickname: string | null;
  phone: string | null;
  wechat: string | null;
  telegram: string | null;
  whatsapp: string | null;
  email: string | null;
  city: string | null;
  organization_id: number | null;
  organization: OrganizationBrief | null;
  title: string | null;
  relationship_type: string | null;
  is_starred: boolean;
  importance: number;
  last_contact_at: string | null;
  next_follow_up_at: string | null;
  created_at: string;
  updated_at: string;
}

export interface TextArchivePayload {
  person_id: number;
  title: string;
  content_text: string;
  notes?: string | null;
}

export interface TodayCharts {
  relationship_type_distribution: ChartPoint[];
  interaction_trend_30d: TrendPoint[];
  reminder_status_distribution: ChartPoint[];
  project_status_distribution: ChartPoint[];
}

export interface TodayOverview {
  person_count: number;
  organization_count: number;
  tag_count: number;
  relationship_count: number;
  interaction_count: number;
  pending_reminder_count: number;
  today_reminder_count: number;
  overdue_reminder_count: number;
  recent_interactions: InteractionView[];
  today_reminders: ReminderView[];
  overdue_reminders: ReminderView[];
  stale_persons: PersonSummary[];
  important_dates: ImportantDate[];
  project_count: number;
  active_project_count: number;
  paused_project_count: number;
  recent_projects: ProjectBrief[];
  active_projects: ProjectBrief[];
  project_reminders: ReminderView[];
  project_related_people_to_follow: ProjectRelatedPerson[];
  charts: TodayCharts;
}

export interface TrendPoint {
  date: string;
  count: number;
}

export interface UploadArchivePayload {
  person_id: number;
  title?: string | null;
  notes?: string | null;
  file_name: string;
  mime_type?: string | null;
  bytes: number[];
}

export interface VCardCandidate {
  temp_id?: string;
  name: string;
  nickname?: string | null;
  phone?: string | null;
  email?: string | null;
  city?: string | null;
  organization?: string | null;
  title?: string | null;
  notes?: string | null;
  matched_person_id?: number | null;
  matched_person_name?: string | null;
  default_action?: string;
  action?: string | null;
  selected?: boolean;
  relationship_type?: string | null;
  source?: string | null;
  tags?: string[];
  warnings?: string[];
}

export interface WorkspaceDiagnostic {
  code: string;
  message: string;
  relative_path: string;
}

export interface WorkspacePreview {
  path: string;
  workspace_id: string;
  format_version: number;
  created_at: string | null;
  counts: EntityCounts;
}

export interface WorkspaceStatus {
  configured: boolean;
  available: boolean;
  path: string | null;
  workspace_id: string | null;
  device_id: string;
  entity_counts: EntityCounts;
  last_error: string | null;
}

export type NoArgs = Record<string, never>;

export interface CommandMap {
  get_graph: { args: { form?: string | null }; result: GraphData | PackedGraph };
  list_tags: { args: { query: TagQuery }; result: Page<TagView> };
  get_person: { args: { id: number }; result: PersonView };
  get_streak: { args: NoArgs; result: StreakView };
  create_tag: { args: { payload: TagPayload }; result: MutationResult<TagView> };
  update_tag: { args: { id: number; payload: TagPayload }; result: MutationResult<TagView> };
  delete_tag: { args: { id: number }; result: MutationResult<null> };
  tick_streak: { args: NoArgs; result: StreakView };
  get_heatmap: { args: { days?: number | null; personId?: number | null }; result: Heatmap };
  get_project: { args: { id: number }; result: ProjectView };
  get_archive: { args: { id: number }; result: ArchiveDto };
  list_persons: { args: { query?: PersonQuery | null }; result: Page<PersonSummary> };
  get_insights: { args: NoArgs; result: Insights };
  create_person: { args: { payload: PersonPayload }; result: MutationResult<PersonView> };
  update_person: { args: { id: number; payload: PersonPayload }; result: MutationResult<PersonView> };
  delete_person: { args: { id: number }; result: MutationResult<null> };
  get_ego_graph: { args: { nodeId: string; depth: number; form?: string | null }; result: GraphData | PackedGraph };
  list_projects: { args: { query: ProjectQuery }; result: Page<ProjectView> };
  list_archives: { args: { query: ArchiveQuery }; result: Page<ArchiveDto> };
  parse_archive: { args: { id: number }; result: MutationResult<ArchiveDto> };
  open_workspace: { args: { path: string }; result: MutationResult<WorkspaceStatus> };
  list_reminders: { args: { query: ReminderQuery }; result: Page<ReminderView> };
  get_mood_stats: { args: NoArgs; result: MoodStats };
  create_project: { args: { payload: ProjectPayload }; result: MutationResult<ProjectView> };
  update_project: { args: { id: number; payload: ProjectPayload }; result: MutationResult<ProjectView> };
  delete_project: { args: { id: number }; result: MutationResult<null> };
  delete_archive: { args: { id: number }; result: MutationResult<null> };
  create_reminder: { args: { payload: ReminderPayload }; result: MutationResult<ReminderView> };
  update_reminder: { args: { id: number; payload: ReminderPayload }; result: MutationResult<ReminderView> };
  ignore_reminder: { args: { id: number }; result: MutationResult<ReminderView> };
  snooze_reminder: { args: { id: number; payload: SnoozePayload }; result: MutationResult<ReminderView> };
  delete_reminder: { args: { id: number }; result: MutationResult<null> };
  get_tag_profile: { args: { id: number }; result: TagProfile };
  preview_archive: { args: { id: number }; result: ArchivePreview };
  create_workspace: { args: { parentPath: string; name: string }; result: MutationResult<WorkspaceStatus> };
  rescan_workspace: { args: NoArgs; result: WorkspaceStatus };
  get_achievements: { args: NoArgs; result: AchievementList };
  get_organization: { args: { id: number }; result: OrganizationView };
  preview_workspace: { args: { path: string }; result: WorkspacePreview };
  list_interactions: { args: { query: InteractionQuery }; result: Page<InteractionView> };
  complete_reminder: { args: { id: number }; result: MutationResult<ReminderView> };
  get_project_graph: { args: { id: number }; result: ProjectGraph };
  get_owner_profile: { args: NoArgs; result: OwnerProfile };
  get_network_stats: { args: NoArgs; result: NetworkStats };
  get_bridge_people: { args: NoArgs; result: BridgePeople };
  get_person_profile: { args: { id: number }; result: PersonProfile };
  create_interaction: { args: { payload: InteractionPayload }; result: MutationResult<InteractionView> };
  update_interaction: { args: { id: number; payload: InteractionPayload }; result: MutationResult<InteractionView> };
  delete_interaction: { args: { id: number }; result: MutationResult<null> };
  get_today_overview: { args: NoArgs; result: TodayOverview };
  check_achievements: { args: NoArgs; result: AchievementItem[] };
  list_organizations: { args: { query?: OrganizationQuery | null }; result: Page<OrganizationBrief> };
  list_relationships: { args: { personId?: number | null }; result: Page<RelationshipView> };
  apply_vcard_import: { args: { payload: ApplyImportPayload }; result: MutationResult<ImportResult> };
  create_organization: { args: { payload: OrganizationCreate }; result: MutationResult<OrganizationView> };
  update_organization: { args: { id: number; payload: OrganizationCreate }; result: MutationResult<OrganizationView> };
  delete_organization: { args: { id: number }; result: MutationResult<null> };
  get_project_profile: { args: { id: number }; result: ProjectProfile };
  create_relationship: { args: { payload: RelationshipPayload }; result: MutationResult<RelationshipView> };
  update_relationship: { args: { id: number; payload: RelationshipPayload }; result: MutationResult<RelationshipView> };
  delete_relationship: { args: { id: number }; result: MutationResult<null> };
  create_text_archive: { args: { payload: TextArchivePayload }; result: MutationResult<ArchiveDto> };
  read_macos_contacts: { args: NoArgs; result: null };
  get_workspace_status: { args: NoArgs; result: WorkspaceStatus };
  initialize_workspace: { args: { path: string }; result: MutationResult<WorkspaceStatus> };
  batch_update_persons: { args: { payload: PersonBatchPayload }; result: MutationResult<PersonBatchResult> };
  list_today_reminders: { args: NoArgs; result: Page<ReminderView> };
  update_owner_profile: { args: { payload: OwnerProfilePayload }; result: MutationResult<OwnerProfile> };
  preview_vcard_import: { args: NoArgs; result: ContactsPreview };
  create_upload_archive: { args: { payload: UploadArchivePayload }; result: MutationResult<ArchiveDto> };
  get_pending_operations: { args: NoArgs; result: PendingOperationView[] };
  list_overdue_reminders: { args: NoArgs; result: Page<ReminderView> };
  list_project_reminders: { args: { id: number }; result: ProjectReminderItem[] };
  list_relationship_types: { args: { query: RelationshipTypeQuery }; result: Page<RelationshipTypeView> };
  apply_archive_to_person: { args: { id: number; payload?: ArchiveApplyPayload | null }; result: MutationResult<ApplyArchiveResult> };
  preview_contacts_import: { args: { payload: ContactsPreviewPayload }; result: ContactsPreview };
  generate_public_card_qr: { args: { card: PublicCardV1 }; result: PublicCardQr };
  get_organization_profile: { args: { id: number }; result: OrganizationProfile };
  create_relationship_type: { args: { payload: RelationshipTypePayload }; result: MutationResult<RelationshipTypeView> };
  update_relationship_type: { args: { id: number; payload: RelationshipTypePayload }; result: MutationResult<RelationshipTypeView> };
  delete_relationship_type: { args: { id: number }; result: MutationResult<null> };
  retry_pending_operations: { args: NoArgs; result: RetryReport };
  open_workspace_in_finder: { args: { path: string }; result: null };
  get_workspace_diagnostics: { args: NoArgs; result: WorkspaceDiagnostic[] };
  discard_pending_operation: { args: { operationId: string }; result: null };
  list_person_relationships: { args: { personId: number }; result: PersonRelationshipView[] };
}

/** A kind of workspace record, by the name the page's queries and change events use. */
export type RecordKind =
  | "profile"
  | "organizations"
  | "tags"
  | "persons"
  | "relationship-types"
  | "interactions"
  | "projects"
  | "relationships"
  | "reminders"
  | "archives";

/**
 * The record kinds each command reads (a change to one of them can change its answer) and
 * writes (a tombstone counts as the kind it deletes, an attachment as an archive).
 */
export const COMMAND_RECORD_KINDS = {
  get_graph: { reads: ["profile", "organizations", "tags", "persons", "interactions", "projects", "relationships"], writes: [] },
  list_tags: { reads: ["tags"], writes: [] },
  get_person: { reads: ["organizations", "tags", "persons", "interactions"], writes: [] },
  get_streak: { reads: ["interactions"], writes: [] },
  create_tag: { reads: [], writes: ["tags"] },
  update_tag: { reads: ["tags"], writes: ["tags"] },
  delete_tag: { reads: ["tags"], writes: ["tags"] },
  tick_streak: { reads: ["interactions"], writes: [] },
  get_heatmap: { reads: ["interactions"], writes: [] },
  get_project: { reads: ["tags", "projects"], writes: [] },
  get_archive: { reads: ["persons", "archives"], writes: [] },
  list_persons: { reads: ["organizations", "tags", "persons", "interactions"], writes: [] },
  get_insights: { reads: ["persons", "interactions", "reminders"], writes: [] },
  create_person: { reads: ["organizations", "tags"], writes: ["persons"] },
  update_person: { reads: ["organizations", "tags", "persons", "interactions"], writes: ["persons"] },
  delete_person: { reads: ["persons"], writes: ["persons"] },
  get_ego_graph: { reads: ["profile", "organizations", "tags", "persons", "interactions", "projects", "relationships"], writes: [] },
  list_projects: { reads: ["tags", "projects"], writes: [] },
  list_archives: { reads: ["persons", "archives"], writes: [] },
  parse_archive: { reads: ["persons", "archives"], writes: ["archives"] },
  open_workspace: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"] },
  list_reminders: { reads: ["organizations", "persons", "projects", "reminders"], writes: [] },
  get_mood_stats: { reads: ["interactions"], writes: [] },
  create_project: { reads: ["organizations", "tags", "persons"], writes: ["projects"] },
  update_project: { reads: ["organizations", "tags", "persons", "projects"], writes: ["projects"] },
  delete_project: { reads: ["projects"], writes: ["projects"] },
  delete_archive: { reads: ["archives"], writes: ["archives"] },
  create_reminder: { reads: ["organizations", "persons", "interactions", "projects"], writes: ["reminders"] },
  update_reminder: { reads: ["organizations", "persons", "interactions", "projects", "reminders"], writes: ["reminders"] },
  ignore_reminder: { reads: ["organizations", "persons", "projects", "reminders"], writes: ["reminders"] },
  snooze_reminder: { reads: ["organizations", "persons", "projects", "reminders"], writes: ["reminders"] },
  delete_reminder: { reads: ["reminders"], writes: ["reminders"] },
  get_tag_profile: { reads: ["organizations", "tags", "persons", "interactions", "projects", "relationships"], writes: [] },
  preview_archive: { reads: ["archives"], writes: [] },
  create_workspace: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"] },
  rescan_workspace: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: [] },
  get_achievements: { reads: ["persons", "interactions"], writes: [] },
  get_organization: { reads: ["organizations"], writes: [] },
  preview_workspace: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: [] },
  list_interactions: { reads: ["organizations", "persons", "interactions", "projects"], writes: [] },
  complete_reminder: { reads: ["organizations", "persons", "projects", "reminders"], writes: ["reminders"] },
  get_project_graph: { reads: ["organizations", "tags", "persons", "projects"], writes: [] },
  get_owner_profile: { reads: ["profile"], writes: [] },
  get_network_stats: { reads: ["tags", "persons", "interactions", "relationships"], writes: [] },
  get_bridge_people: { reads: ["persons", "relationships"], writes: [] },
  get_person_profile: { reads: ["organizations", "tags", "persons", "interactions", "projects", "relationships", "reminders", "archives"], writes: [] },
  create_interaction: { reads: ["organizations", "persons", "projects"], writes: ["interactions"] },
  update_interaction: { reads: ["organizations", "persons", "interactions", "projects"], writes: ["interactions"] },
  delete_interaction: { reads: ["interactions"], writes: ["interactions"] },
  get_today_overview: { reads: ["organizations", "tags", "persons", "interactions", "projects", "relationships", "reminders"], writes: [] },
  check_achievements: { reads: ["persons", "interactions"], writes: [] },
  list_organizations: { reads: ["organizations"], writes: [] },
  list_relationships: { reads: ["organizations", "persons", "relationships"], writes: [] },
  apply_vcard_import: { reads: ["persons"], writes: ["persons"] },
  create_organization: { reads: [], writes: ["organizations"] },
  update_organization: { reads: ["organizations"], writes: ["organizations"] },
  delete_organization: { reads: ["organizations"], writes: ["organizations"] },
  get_project_profile: { reads: ["organizations", "tags", "persons", "interactions", "projects", "reminders"], writes: [] },
  create_relationship: { reads: ["organizations", "persons"], writes: ["relationships"] },
  update_relationship: { reads: ["organizations", "persons", "relationships"], writes: ["relationships"] },
  delete_relationship: { reads: ["relationships"], writes: ["relationships"] },
  create_text_archive: { reads: ["persons"], writes: ["archives"] },
  read_macos_contacts: { reads: [], writes: [] },
  get_workspace_status: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: [] },
  initialize_workspace: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"] },
  batch_update_persons: { reads: ["organizations", "tags", "persons"], writes: ["persons"] },
  list_today_reminders: { reads: ["organizations", "persons", "projects", "reminders"], writes: [] },
  update_owner_profile: { reads: ["profile"], writes: ["profile"] },
  preview_vcard_import: { reads: ["persons"], writes: [] },
  create_upload_archive: { reads: ["persons"], writes: ["archives"] },
  get_pending_operations: { reads: [], writes: [] },
  list_overdue_reminders: { reads: ["organizations", "persons", "projects", "reminders"], writes: [] },
  list_project_reminders: { reads: ["projects", "reminders"], writes: [] },
  list_relationship_types: { reads: ["relationship-types"], writes: [] },
  apply_archive_to_person: { reads: ["persons", "archives"], writes: ["persons", "archives"] },
  preview_contacts_import: { reads: ["persons"], writes: [] },
  generate_public_card_qr: { reads: [], writes: [] },
  get_organization_profile: { reads: ["organizations", "persons", "projects"], writes: [] },
  create_relationship_type: { reads: [], writes: ["relationship-types"] },
  update_relationship_type: { reads: ["relationship-types"], writes: ["relationship-types"] },
  delete_relationship_type: { reads: ["relationship-types"], writes: ["relationship-types"] },
  retry_pending_operations: { reads: [], writes: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"] },
  open_workspace_in_finder: { reads: [], writes: [] },
  get_workspace_diagnostics: { reads: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"], writes: [] },
  discard_pending_operation: { reads: [], writes: ["profile", "organizations", "tags", "persons", "relationship-types", "interactions", "projects", "relationships", "reminders", "archives"] },
  list_person_relationships: { reads: ["organizations", "persons", "relationships"], writes: [] },
} as const satisfies {
  [K in keyof CommandMap]: { reads: readonly RecordKind[]; writes: readonly RecordKind[] };
};
