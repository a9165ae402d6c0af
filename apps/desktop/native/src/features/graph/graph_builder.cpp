/*
 * Builds the workspace graph from an IndexedSnapshot. Records are bucketed by type, and every node
 * is added before any edge. Edges then go in a fixed order: self to each person, relationships,
 * each person's organization and tags, and each project's people, organizations and tags.
 * GraphAssembly keeps the first node per UUID and the first edge per id, and drops edges with an
 * end that is no node. It counts degrees as edges go in and, on finish, writes them into the
 * nodes. The answer lists nodes and edges in insertion order.
 */
#include "features/graph/graph_builder.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "features/graph/graph_records.h"
#include "model/entity_type.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// Single use: finish() is rvalue-qualified and moves the graph out, so it must be the last call.
class GraphAssembly {
 public:
  GraphAssembly(size_t records, size_t nodes) {
    node_at_.reserve(records);
    graph_.nodes.reserve(nodes);
    degrees_.reserve(nodes);
  }

  void add_node(GraphNode node, const Uuid& id) {
    // try_emplace keeps the first mapping, so a second node with the same UUID is dropped along
    // with its degree slot. node_at_ thus maps each UUID to one position shared by graph_.nodes
    // and degrees_.
    if (!node_at_.try_emplace(id, graph_.nodes.size()).second) return;
    graph_.nodes.push_back(std::move(node));
    degrees_.push_back(0);
  }

  bool names_node(const Uuid& id) const { return node_at_.contains(id); }

  // Both ends must name nodes; a repeated edge id is dropped.
  void add_edge(GraphEdge edge, const Uuid& source, const Uuid& target) {
    auto source_at = node_at_.find(source);
    auto target_at = node_at_.find(target);
    // A link to a record that is gone, or to one that made no node, stops here with no edge and no
    // degree.
    if (source_at == node_at_.end() || target_at == node_at_.end()) return;
    // Checked before the degrees, so a repeated link never counts twice.
    if (edge_ids_.contains(edge.id)) return;
    ++degrees_[source_at->second];
    ++degrees_[target_at->second];
    edges_.push_back(std::move(edge));
    // The id is viewed only once the edge sits in the deque, because the local `edge` has just
    // been moved from. push_back on a deque keeps existing elements in place.
    edge_ids_.insert(edges_.back().id);
  }

  GraphData finish() && {
    for (size_t i = 0; i < graph_.nodes.size(); ++i) graph_.nodes[i].degree = degrees_[i];
    // The views are dropped before the edges they look into are moved out.
    edge_ids_.clear();
    graph_.edges.reserve(edges_.size());
    for (GraphEdge& edge : edges_) graph_.edges.push_back(std::move(edge));
    return std::move(graph_);
  }

 private:
  GraphData graph_;
  std::unordered_map<Uuid, size_t, UuidHash> node_at_;
  // Edges stay where they are put until the end, so the set can view their ids.
  std::deque<GraphEdge> edges_;
  std::unordered_set<std::string_view> edge_ids_;
  std::vector<int64_t> degrees_;  // by node position; a loop counts twice
};

// Non-owning pointers into the snapshot's documents, each list in snapshot order.
struct RecordsByKind {
  const EntityDocument* profile = nullptr;  // the first one only
  std::vector<const EntityDocument*> persons;
  std::vector<const EntityDocument*> organizations;
  std::vector<const EntityDocument*> tags;
  std::vector<const EntityDocument*> projects;
  std::vector<const EntityDocument*> relationships;
};

// Records of any other type are ignored.
RecordsByKind sort_by_kind(const WorkspaceSnapshot& snapshot) {
  RecordsByKind kinds;
  for (const DocumentRef& record : snapshot.documents) {
    const std::string& type = record->envelope.type;
    if (type == "profile") {
      if (kinds.profile == nullptr) kinds.profile = record.get();
    } else if (type == "person") {
      kinds.persons.push_back(record.get());
    } else if (type == "organization") {
      kinds.organizations.push_back(record.get());
    } else if (type == "tag") {
      kinds.tags.push_back(record.get());
    } else if (type == "project") {
      kinds.projects.push_back(record.get());
    } else if (type == "relationship") {
      kinds.relationships.push_back(record.get());
    }
  }
  return kinds;
}

// The elements of an array field that are objects, in stored order.
std::vector<const json::Value*> object_elements(const EntityDocument& record,
                                                std::string_view field) {
  // Empty when the field is missing or not an array; the pointers look into the record's own JSON.
  std::vector<const json::Value*> objects;
  const json::Value* list = record_field(record, field);
  if (list == nullptr || !list->is_array()) return objects;
  for (const json::Value& element : list->as_array()) {
    if (element.is_object()) objects.push_back(&element);
  }
  return objects;
}

void add_project_edges(GraphAssembly& graph, const EntityDocument& project,
                       const IndexedSnapshot& records) {
  const Uuid& id = project.envelope.id;
  for (const json::Value* member : object_elements(project, "people")) {
    // A member whose person_id yields no reference adds no edge.
    if (auto person = reference_value(member->find("person_id"))) {
      graph.add_edge(project_person_edge(id, *person), id, *person);
    }
  }
  for (const json::Value* member : object_elements(project, "organizations")) {
    if (auto organization = reference_value(member->find("organization_id"))) {
      graph.add_edge(project_organization_edge(id, *organization), id, *organization);
    }
  }
  const json::Value* tags = record_field(project, "tag_ids");
  // A missing or non-array tag_ids gives no tag edges. Each entry is read as a UUID reference
  // first and only then as a number.
  if (tags == nullptr || !tags->is_array()) return;
  for (const json::Value& entry : tags->as_array()) {
    std::optional<Uuid> tag = reference_value(&entry);
    // Projects keep their tags by number; the first tag with that number is meant.
    if (!tag) {
      if (std::optional<int64_t> number = integer_value(&entry)) {
        // A number that names no tag leaves `tag` empty, and nothing is added.
        if (const EntityDocument* found = records.find(EntityType::Tag, *number)) {
          tag = found->envelope.id;
        }
      }
    }
    // add_edge still drops the edge unless the tag is a node.
    if (tag) graph.add_edge(project_tag_edge(id, *tag), id, *tag);
  }
}

}  // namespace

GraphData build_graph(const IndexedSnapshot& records, const StaleTest& stale_90d) {
  const RecordsByKind kinds = sort_by_kind(records.snapshot());
  // Node capacity is one for the profile if present, plus one per person, organization, tag and
  // project.
  GraphAssembly graph(records.snapshot().documents.size(),
                      (kinds.profile != nullptr ? 1 : 0) + kinds.persons.size() +
                          kinds.organizations.size() + kinds.tags.size() + kinds.projects.size());

  if (kinds.profile != nullptr) {
    graph.add_node(make_self_node(*kinds.profile), kinds.profile->envelope.id);
  }
  for (const EntityDocument* person : kinds.persons) {
    // The stale test runs once per person, and its answer goes into the node.
    graph.add_node(make_person_node(*person, records, stale_90d(*person)), person->envelope.id);
  }
  for (const EntityDocument* organization : kinds.organizations) {
    graph.add_node(make_graph_node(*organization, kOrganizationNode), organization->envelope.id);
  }
  for (const EntityDocument* tag : kinds.tags) {
    graph.add_node(make_graph_node(*tag, kTagNode), tag->envelope.id);
  }
  for (const EntityDocument* project : kinds.projects) {
    graph.add_node(make_graph_node(*project, kProjectNode), project->envelope.id);
  }

  // One self_person edge per person, and only when there is a profile.
  if (kinds.profile != nullptr) {
    for (const EntityDocument* person : kinds.persons) {
      graph.add_edge(self_person_edge(*kinds.profile, *person), kinds.profile->envelope.id,
                     person->envelope.id);
    }
  }
  for (const EntityDocument* relationship : kinds.relationships) {
    const std::optional<Uuid> source = record_reference(*relationship, "source_person_id");
    const std::optional<Uuid> target = record_reference(*relationship, "target_person_id");
    // A relationship missing either end is skipped; an end that names no node is then dropped by
    // add_edge.
    if (!source || !target) continue;
    graph.add_edge(relationship_edge(*relationship, *source, *target), *source, *target);
  }
  // Person edges come after all relationship edges, so the answer groups edges by this loop order,
  // not by record order.
  for (const EntityDocument* person : kinds.persons) {
    const Uuid& id = person->envelope.id;
    if (auto organization = record_reference(*person, "organization_id")) {
      graph.add_edge(person_organization_edge(*person, *organization), id, *organization);
    }
    for (const Uuid& tag : graph_link_array(*person, "tag_ids")) {
      graph.add_edge(person_tag_edge(id, tag), id, tag);
    }
  }
  for (const EntityDocument* project : kinds.projects) add_project_edges(graph, *project, records);

  // std::move is required because finish() binds only to an rvalue.
  return std::move(graph).finish();
}

}  // namespace quillory
