/*
 * Computes the network report in two passes over one snapshot. The first pass files documents by
 * type: persons and tags are kept for later, interactions and relationships are counted, and
 * relationship ends are tallied per person id. The second pass turns each person into a row, which
 * is then ranked and cut. It also counts persons per tag, and tags are then listed with those
 * counts, most carried first.
 */
#include "features/graph/network_report.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "features/graph/graph_records.h"
#include "records/record_readers.h"

namespace quillory {

NetworkStats compute_network_stats(const IndexedSnapshot& records) {
  NetworkStats stats;
  std::vector<const EntityDocument*> persons;
  std::vector<const EntityDocument*> tags;
  // Relationship ends naming each person id; a person linked to themselves gets 2 from one record.
  std::unordered_map<Uuid, int64_t, UuidHash> connections;
  // Index of each relation type's row in relationship_types, so a repeated type bumps the same
  // row.
  std::unordered_map<std::string, size_t> type_at;

  for (const DocumentRef& record : records.snapshot().documents) {
    const std::string& type = record->envelope.type;
    if (type == "person") {
      persons.push_back(record.get());
    } else if (type == "tag") {
      tags.push_back(record.get());
    } else if (type == "interaction") {
      ++stats.total_interactions;
    } else if (type == "relationship") {
      ++stats.total_relationships;
      std::string relation = record_text(*record, "relation_type");
      // try_emplace stores the next index only for a type not seen before; the row's count is
      // bumped either way.
      auto [entry, added] = type_at.try_emplace(relation, stats.relationship_types.size());
      if (added) stats.relationship_types.push_back({std::move(relation), 0});
      ++stats.relationship_types[entry->second].count;
      // Each end by itself: a link to a deleted person still counts for the other one.
      for (std::string_view end : {"source_person_id", "target_person_id"}) {
        if (auto person = record_reference(*record, end)) ++connections[*person];
      }
    }
  }

  stats.total_people = static_cast<int64_t>(persons.size());
  std::unordered_map<Uuid, int64_t, UuidHash> tagged;
  for (const EntityDocument* person : persons) {
    const auto found = connections.find(person->envelope.id);
    // A person with no connection entry gets 0; the whole list is ranked and cut to
    // kMostConnectedLimit below.
    stats.most_connected.push_back({record_id(*person), record_text(*person, "name"),
                                    found == connections.end() ? 0 : found->second});
    // A person who lists a tag twice still is one person with that tag.
    std::vector<Uuid> own = graph_link_array(*person, "tag_ids");
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    // A tag id that has no tag record is counted here but never listed, since only tag records are
    // read below.
    for (const Uuid& tag : own) ++tagged[tag];
  }
  rank_most_connected(stats.most_connected);
  order_relationship_types(stats.relationship_types);

  for (const EntityDocument* tag : tags) {
    const auto found = tagged.find(tag->envelope.id);
    stats.tags.push_back({record_text(*tag, "name"), found == tagged.end() ? 0 : found->second});
  }
  // Most carried tag first, equal counts by name; tags nobody carries stay with 0.
  std::stable_sort(stats.tags.begin(), stats.tags.end(), [](const TagCount& a, const TagCount& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.name < b.name;
  });
  return stats;
}

}  // namespace quillory
