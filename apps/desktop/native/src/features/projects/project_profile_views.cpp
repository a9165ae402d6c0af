/*
 * Builds a project's profile, its member graph and its reminder and interaction rows from an
 * `IndexedSnapshot`. Member entries are read from the project's stored `people` and
 * `organizations` lists. Each entry is resolved against the snapshot and kept only when its
 * referenced record exists. The resolved entries feed both the profile rows and the graph nodes.
 * Reminders and interactions are found by scanning every snapshot document for references to the
 * project. `LocalTime` is used for reminder effective statuses and for ordering interactions by
 * instant.
 */
#include "features/projects/project_profile_views.h"

#include <algorithm>
#include <string>

#include "features/interactions/interaction_views.h"
#include "features/projects/project_views.h"
#include "features/reminders/reminder_due.h"
#include "records/record_briefs.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// Roles and influence used when a member entry lacks a text role or an integer influence. The
// graph uses the same role defaults for its edge types.
constexpr std::string_view kDefaultPersonRole = "member";
constexpr std::string_view kDefaultOrganizationRole = "partner";
constexpr int64_t kDefaultInfluence = 3;

// The elements of a stored list; none when it is no array.
const json::Array* stored_array(const EntityDocument& record, std::string_view field) {
  // A missing field and a non-array value both give null, so the callers yield no members without
  // failing.
  const json::Value* value = record_field(record, field);
  return value != nullptr && value->is_array() ? &value->as_array() : nullptr;
}

// A member entry's own text, the empty text included; none when absent or not text.
std::optional<std::string> entry_text(const json::Value& entry, std::string_view key) {
  // Notes stored as a number therefore read as absent, while `""` stays `""`. An entry that is not
  // an object, such as a bare string in the list, is relied on to give null from `find`.
  const json::Value* value = entry.find(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->as_string();
}

// A member entry that names an existing record of `kind` by the UUID text under `key`.
struct ResolvedEntry {
  // Points into the project's stored array. It is valid only while the project document lives.
  const json::Value* entry = nullptr;
  // Points into the snapshot's document, and it is valid only while `records` lives.
  const EntityDocument* record = nullptr;
  std::string stored_id;  // the reference text as stored, for graph ids
};

// Returns entries in stored order. Entries whose reference does not parse as a UUID are dropped,
// and so are entries that name no record of `kind`. Repeated references are kept, one per entry.
std::vector<ResolvedEntry> resolved_entries(const EntityDocument& project, std::string_view list,
                                            std::string_view key, EntityType kind,
                                            const IndexedSnapshot& records) {
  std::vector<ResolvedEntry> entries;
  const json::Array* elements = stored_array(project, list);
  if (elements == nullptr) return entries;
  for (const json::Value& entry : *elements) {
    const json::Value* id_value = entry.find(key);
    const std::optional<Uuid> id = reference_value(id_value);
    if (!id) continue;
    // The lookup takes the parsed UUID, so an upper-case stored reference still finds its record.
    // `stored_id` keeps the original spelling.
    if (const EntityDocument* record = records.find(kind, *id)) {
      entries.push_back({&entry, record, id_value->as_string()});
    }
  }
  return entries;
}

bool is_kind(const EntityDocument& record, EntityType kind) {
  // Compares the envelope's type text with the name of the kind.
  return record.envelope.type == entity_type_name(kind);
}

bool names(const std::vector<Uuid>& references, const Uuid& id) {
  return std::find(references.begin(), references.end(), id) != references.end();
}

// Each text falls back to a default when missing or of the wrong type. The effective status comes
// from stored status, due time and the clock.
ProjectReminderItem reminder_item(const EntityDocument& reminder, const LocalTime& local) {
  ProjectReminderItem item;
  item.id = record_id(reminder);
  item.title = record_text(reminder, "title");
  item.reminder_type = record_text(reminder, "reminder_type");
  item.due_at = record_text(reminder, "due_at");
  item.status = record_text(reminder, "status");
  // Needs `status` and `due_at` already filled, so it must stay after those lines. In the tests,
  // pending and past due gives "overdue".
  item.effective_status = effective_reminder_status(item.status, item.due_at, local);
  item.notes = record_optional_text(reminder, "notes");
  item.created_at = record_text(reminder, "created_at");
  item.updated_at = record_updated_at(reminder);
  return item;
}

// The label is the record's `name` text, and `ref_id` is its numeric id.
ProjectGraphNode node_of(std::string id, std::string_view type, const EntityDocument& record) {
  return {std::move(id), std::string(type), record_text(record, "name"), record_id(record)};
}

}  // namespace

std::vector<ProjectReminderItem> project_reminder_items(const IndexedSnapshot& records,
                                                        const Uuid& project,
                                                        const LocalTime& local) {
  std::vector<ProjectReminderItem> items;
  // Linear scan of every snapshot document. Results keep snapshot order.
  for (const DocumentRef& record : records.snapshot().documents) {
    if (!is_kind(*record, EntityType::Reminder)) continue;
    // Compares parsed UUIDs, so any spelling of the project id matches.
    if (record_reference(*record, "project_id") != project) continue;
    items.push_back(reminder_item(*record, local));
  }
  return items;
}

std::vector<ProjectInteractionItem> project_interaction_items(const IndexedSnapshot& records,
                                                              const Uuid& project) {
  std::vector<ProjectInteractionItem> items;
  for (const DocumentRef& record : records.snapshot().documents) {
    if (!is_kind(*record, EntityType::Interaction)) continue;
    // Per the tests, `project_ids` may be an array or a comma-separated text. Entries that are not
    // references, such as a bare number, are skipped.
    if (!names(record_reference_list(*record, "project_ids"), project)) continue;
    ProjectInteractionItem item;
    fill_interaction_texts(*record, item);
    item.persons = interaction_persons(*record, records);
    items.push_back(std::move(item));
  }
  return items;
}

ProjectProfile build_project_profile(const EntityDocument& project, const IndexedSnapshot& records,
                                     const LocalTime& local) {
  ProjectProfile profile;
  profile.project = build_project_view(project, records);
  // Copied from the view so the profile exposes the resolved tags at top level as well.
  profile.tags = profile.project.tags;
  for (const ResolvedEntry& member :
       resolved_entries(project, "people", "person_id", EntityType::Person, records)) {
    // An influence stored as the text "5" is not an integer, so the default 3 applies.
    profile.people.push_back(
        {person_brief_of(*member.record),
         entry_text(*member.entry, "role").value_or(std::string(kDefaultPersonRole)),
         integer_or(member.entry->find("influence_level"), kDefaultInfluence),
         entry_text(*member.entry, "notes")});
  }
  for (const ResolvedEntry& member : resolved_entries(project, "organizations", "organization_id",
                                                      EntityType::Organization, records)) {
    profile.organizations.push_back(
        {organization_brief_of(*member.record),
         entry_text(*member.entry, "role").value_or(std::string(kDefaultOrganizationRole)),
         entry_text(*member.entry, "notes")});
  }
  profile.recent_interactions = project_interaction_items(records, project.envelope.id);
  // Newest first by parsed instant. In the test, 03:00Z sorts before 10:00+08:00 (02:00Z). Stable
  // sort keeps snapshot order for equal instants.
  std::stable_sort(profile.recent_interactions.begin(), profile.recent_interactions.end(),
                   [&](const ProjectInteractionItem& a, const ProjectInteractionItem& b) {
                     return local.compare(a.occurred_at, b.occurred_at) > 0;
                   });
  for (ProjectReminderItem& item : project_reminder_items(records, project.envelope.id, local)) {
    // Done and ignored reminders are no longer waiting on anyone.
    if (item.effective_status == "pending" || item.effective_status == "overdue") {
      profile.pending_reminders.push_back(std::move(item));
    }
  }
  // Counts come from the filtered lists. For example, five stored people entries, one naming a
  // deleted person and one not an object, count 3.
  profile.stats = {static_cast<int64_t>(profile.people.size()),
                   static_cast<int64_t>(profile.organizations.size()),
                   static_cast<int64_t>(profile.recent_interactions.size()),
                   static_cast<int64_t>(profile.pending_reminders.size())};
  return profile;
}

ProjectGraph build_project_graph(const EntityDocument& project, const IndexedSnapshot& records) {
  ProjectGraph graph;
  // The project's id comes from its record, while member ids in the graph keep their stored text.
  const std::string project_uuid = record_entity_id(project);
  const std::string project_node = "project-" + project_uuid;
  graph.nodes.push_back(node_of(project_node, "project", project));

  // Adds the member node and an edge from the project node to it. Both are appended in call order,
  // people first, then organizations, then tags.
  auto add_member = [&](std::string node_id, std::string_view type, const EntityDocument& record,
                        std::string edge_id, std::string edge_type) {
    graph.nodes.push_back(node_of(node_id, type, record));
    // `node_id` was copied into the node on the line above, so moving it into the edge here is
    // fine.
    graph.edges.push_back({std::move(edge_id), project_node, std::move(node_id), std::move(edge_type)});
  };
  for (const ResolvedEntry& member :
       resolved_entries(project, "people", "person_id", EntityType::Person, records)) {
    // An empty stored role stays empty, giving the edge type "project_".
    const std::string role = entry_text(*member.entry, "role").value_or(std::string(kDefaultPersonRole));
    add_member("person-" + member.stored_id, "person", *member.record,
               project_uuid + "-people-" + member.stored_id, "project_" + role);
  }
  for (const ResolvedEntry& member : resolved_entries(project, "organizations", "organization_id",
                                                      EntityType::Organization, records)) {
    const std::string role =
        entry_text(*member.entry, "role").value_or(std::string(kDefaultOrganizationRole));
    add_member("organization-" + member.stored_id, "organization", *member.record,
               project_uuid + "-orgs-" + member.stored_id, "project_" + role);
  }
  // Tag ids that resolve to no tag record do not appear.
  for (const EntityDocument* tag : project_tags(project, records)) {
    const std::string tag_uuid = record_entity_id(*tag);
    add_member("tag-" + tag_uuid, "tag", *tag, project_uuid + "-tags-" + tag_uuid, "project_tag");
  }
  return graph;
}

}  // namespace quillory
