/*
 * Turns stored records into graph nodes and edges, reading every field defensively so that
 * malformed records give defaults instead of errors. Links are read only from JSON arrays by
 * graph_link_array. make_person_node resolves a person's tags once through person_tags, which
 * drops missing and non-tag links, removes repeats and orders by snapshot position. It then passes
 * those tags to person_metadata, which rereads the raw `tag_ids` so the numeric ids keep stored
 * order and repeats. Edge builders share make_graph_edge. typed_edge adds end kinds, and
 * set_strength keeps strength and weight equal.
 */
#include "features/graph/graph_records.h"

#include <algorithm>
#include <utility>

#include "model/entity_type.h"
#include "features/owner_profile/owner_profile.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

constexpr int64_t kDefaultImportance = 3;
constexpr int64_t kDefaultStrength = 3;
constexpr std::string_view kDefaultDirection = "undirected";

// An absent text becomes JSON null, not an empty string.
json::Value optional_json(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

// The person's existing tags, each once, in snapshot order.
std::vector<const EntityDocument*> person_tags(const EntityDocument& person,
                                               const IndexedSnapshot& records) {
  const WorkspaceSnapshot& snapshot = records.snapshot();
  std::vector<size_t> positions;
  for (const Uuid& id : graph_link_array(person, "tag_ids")) {
    // A link naming no tag record is dropped, whether it names nothing or a record of another kind
    // such as a person.
    if (records.find(EntityType::Tag, id) == nullptr) continue;
    if (auto position = snapshot.by_id.position(id)) positions.push_back(*position);
  }
  // Sorting positions and removing repeats makes each tag appear once, in snapshot order rather
  // than listed order. With Friends listed before Work and Work stored first, the result is Work,
  // Friends.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::vector<const EntityDocument*> tags;
  tags.reserve(positions.size());
  for (size_t position : positions) tags.push_back(snapshot.documents[position].get());
  return tags;
}

// The id is prefix, first id, '-', second id, with nothing between the prefix and the first id, so
// the prefix must end in its own separator.
std::string joined_id(std::string_view prefix, const Uuid& first, const Uuid& second) {
  std::string id(prefix);
  id += first.to_string();
  id += '-';
  id += second.to_string();
  return id;
}

GraphEdge typed_edge(std::string id, const Uuid& source, const Uuid& target,
                     std::string_view edge_type, std::string_view source_type,
                     std::string_view target_type) {
  // The id and both end kinds come from the caller, and the end kinds are the only fields added
  // here.
  GraphEdge edge = make_graph_edge(std::move(id), source, target, edge_type);
  edge.source_type = std::string(source_type);
  edge.target_type = std::string(target_type);
  return edge;
}

// Both counts of a weighted edge hold the same number.
void set_strength(GraphEdge& edge, int64_t strength) {
  // Weight always mirrors strength; changing one without the other would make the two counts
  // disagree.
  edge.strength = strength;
  edge.weight = strength;
}

}  // namespace

// Graph links are read from arrays only: a text of comma-separated ids, which other views
// accept, is no list here.
std::vector<Uuid> graph_link_array(const EntityDocument& record, std::string_view field) {
  std::vector<Uuid> ids;
  const json::Value* list = record_field(record, field);
  // A missing field and a non-array field, such as a text holding an id, both give an empty list.
  if (list == nullptr || !list->is_array()) return ids;
  for (const json::Value& element : list->as_array()) {
    // Elements that are not UUID texts, numbers among them, are skipped one by one instead of
    // failing the whole list.
    if (auto id = reference_value(&element)) ids.push_back(*id);
  }
  return ids;
}

GraphNode make_graph_node(const EntityDocument& record, std::string_view node_type) {
  GraphNode node;
  node.id = record_entity_id(record);
  node.type = std::string(node_type);
  node.label = record_text(record, "name");
  node.ref_id = record_id(record);
  node.title = record_optional_text(record, "title");
  node.avatar = record_optional_text(record, "avatar");
  node.color = record_optional_text(record, "color");
  // Degree starts at 0 and is left for the builder; tags, size and metadata stay at their
  // defaults.
  node.degree = 0;
  return node;
}

GraphNode make_self_node(const EntityDocument& profile) {
  GraphNode node = make_graph_node(profile, kSelfNode);
  const OwnerProfile owner = build_owner_profile(profile);
  json::Object metadata;
  // The keys are pushed in byte order (bio, city, email); the values are whatever the owner
  // profile reads, so an empty email comes out null.
  metadata.push_back({"bio", optional_json(owner.bio)});
  metadata.push_back({"city", optional_json(owner.city)});
  metadata.push_back({"email", optional_json(owner.email)});
  node.metadata = json::Value(std::move(metadata));
  return node;
}

namespace {

// The metadata of a person whose existing tags are known already.
json::Value person_metadata(const EntityDocument& person, const IndexedSnapshot& records,
                            const std::vector<const EntityDocument*>& tags, bool stale_90d);

}  // namespace

GraphNode make_person_node(const EntityDocument& person, const IndexedSnapshot& records,
                           bool stale_90d) {
  GraphNode node = make_graph_node(person, kPersonNode);
  // The tags are resolved once and shared by the tag names and the metadata; person_node_metadata,
  // which has no node, resolves them itself.
  const std::vector<const EntityDocument*> tags = person_tags(person, records);
  std::vector<std::string> names;
  names.reserve(tags.size());
  // A tag with no readable name contributes "", not a gap, so `tags` lines up one to one with the
  // resolved tags.
  for (const EntityDocument* tag : tags) names.push_back(record_text(*tag, "name"));
  node.tags = std::move(names);
  node.metadata = person_metadata(person, records, tags, stale_90d);
  return node;
}

json::Value person_node_metadata(const EntityDocument& person, const IndexedSnapshot& records,
                                 bool stale_90d) {
  return person_metadata(person, records, person_tags(person, records), stale_90d);
}

namespace {

json::Value person_metadata(const EntityDocument& person, const IndexedSnapshot& records,
                            const std::vector<const EntityDocument*>& tags, bool stale_90d) {
  json::Array tag_ids;
  // This reads the raw array again instead of using `tags`, so repeats and stored order survive.
  // Friends, Friends, Work gives three ids while `tags` has two entries.
  for (const Uuid& id : graph_link_array(person, "tag_ids")) {
    if (const EntityDocument* tag = records.find(EntityType::Tag, id)) {
      tag_ids.push_back(json::Value::integer(record_id(*tag)));
    }
  }
  json::Array tag_colors;
  for (const EntityDocument* tag : tags) {
    // A colour that record_optional_text rejects, an empty text for one, is passed over, so
    // tag_colors can be shorter than `tags`.
    if (auto color = record_optional_text(*tag, "color")) tag_colors.push_back(json::Value(*color));
  }
  json::Value tag_color = tag_colors.empty() ? json::Value() : tag_colors.front();
  std::optional<std::string> organization_name;
  if (auto organization = record_reference(person, "organization_id")) {
    // The lookup is limited to organizations, so a reference to a tag or any other kind leaves the
    // name null.
    if (const EntityDocument* found = records.find(EntityType::Organization, *organization)) {
      organization_name = record_optional_text(*found, "name");
    }
  }
  json::Object metadata;
  // The keys are pushed in byte order, which the node goldens check; `bio` is filled from the
  // person's `notes` field.
  metadata.push_back({"bio", optional_json(record_optional_text(person, "notes"))});
  metadata.push_back(
      {"importance", json::Value::integer(record_integer_or(person, "importance", kDefaultImportance))});
  metadata.push_back({"is_stale_90d", json::Value(stale_90d)});
  // record_true accepts only JSON true; the text "true" gives false.
  metadata.push_back({"is_starred", json::Value(record_true(person, "is_starred"))});
  metadata.push_back({"organization_name", optional_json(organization_name)});
  metadata.push_back({"tag_color", std::move(tag_color)});
  metadata.push_back({"tag_colors", json::Value(std::move(tag_colors))});
  metadata.push_back({"tag_ids", json::Value(std::move(tag_ids))});
  return json::Value(std::move(metadata));
}

}  // namespace

json::Value relationship_edge_metadata(const EntityDocument& relationship) {
  const std::optional<std::string> notes = record_optional_text(relationship, "notes");
  json::Object metadata;
  metadata.push_back({"direction", json::Value(record_optional_text(relationship, "direction")
                                                   .value_or(std::string(kDefaultDirection)))});
  metadata.push_back({"notes", notes ? json::Value(*notes) : json::Value()});
  metadata.push_back({"relationship_id", json::Value::integer(record_id(relationship))});
  // The page's last fallback for an edge's strength.
  metadata.push_back(
      {"strength", json::Value::integer(record_integer_or(relationship, "strength", kDefaultStrength))});
  return json::Value(std::move(metadata));
}

GraphEdge make_graph_edge(std::string id, const Uuid& source, const Uuid& target,
                          std::string_view edge_type) {
  GraphEdge edge;
  edge.id = std::move(id);
  edge.source = source.to_string();
  edge.target = target.to_string();
  edge.type = std::string(edge_type);
  // type and edge_type start equal; source_type, target_type and every optional field stay null.
  edge.edge_type = std::string(edge_type);
  return edge;
}

GraphEdge self_person_edge(const EntityDocument& profile, const EntityDocument& person) {
  // The id is built from the person's id alone, so a person has at most one distinct self edge id.
  GraphEdge edge = typed_edge("self-person-" + record_entity_id(person), profile.envelope.id,
                              person.envelope.id, kSelfPersonEdge, kSelfNode, kPersonNode);
  // relation_type is read from the person's `relationship_type` field and copied to label; the
  // strength comes from `closeness`, so 2.5 gives 3.
  edge.relation_type = record_optional_text(person, "relationship_type");
  edge.label = edge.relation_type;
  set_strength(edge, record_integer_or(person, "closeness", kDefaultStrength));
  return edge;
}

GraphEdge relationship_edge(const EntityDocument& relationship, const Uuid& source,
                            const Uuid& target) {
  // The id comes from the relationship record, not from its ends, so two relationships between the
  // same persons get distinct ids.
  GraphEdge edge = typed_edge("relationship-" + record_entity_id(relationship), source, target,
                              kRelationshipEdge, kPersonNode, kPersonNode);
  edge.relation_type = record_optional_text(relationship, "relation_type");
  edge.label = edge.relation_type;
  set_strength(edge, record_integer_or(relationship, "strength", kDefaultStrength));
  edge.metadata = relationship_edge_metadata(relationship);
  return edge;
}

GraphEdge person_organization_edge(const EntityDocument& person, const Uuid& organization) {
  GraphEdge edge =
      typed_edge("person-organization-" + record_entity_id(person), person.envelope.id,
                 organization, kPersonOrganizationEdge, kPersonNode, kOrganizationNode);
  // A title that is not usable text, such as an array, leaves the label null; this kind sets no
  // strength.
  edge.label = record_optional_text(person, "title");
  return edge;
}

GraphEdge person_tag_edge(const Uuid& person, const Uuid& tag) {
  // Only person_tag among the joined-id edges goes through typed_edge and gets end kinds.
  return typed_edge(joined_id("person-tag-", person, tag), person, tag, kPersonTagEdge,
                    kPersonNode, kTagNode);
}

GraphEdge project_person_edge(const Uuid& project, const Uuid& person) {
  // The project edges use make_graph_edge directly, so their source_type and target_type stay
  // null.
  return make_graph_edge(joined_id("project-person-", project, person), project, person,
                         kProjectPersonEdge);
}

GraphEdge project_organization_edge(const Uuid& project, const Uuid& organization) {
  return make_graph_edge(joined_id("project-organization-", project, organization), project,
                         organization, kProjectOrganizationEdge);
}

GraphEdge project_tag_edge(const Uuid& project, const Uuid& tag) {
  return make_graph_edge(joined_id("project-tag-", project, tag), project, tag, kProjectTagEdge);
}

}  // namespace quillory
