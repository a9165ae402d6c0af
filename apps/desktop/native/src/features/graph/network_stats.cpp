/*
 * Declares the JSON shapes of the network report types and their write_json functions, and holds
 * the ordering and selection rules the report uses. Each shape writes its fields in the listed
 * order, which the golden tests pin. order_relationship_types and rank_most_connected sort in
 * place, while bridge_people_of filters a list already ranked.
 */
#include "features/graph/network_stats.h"

#include <algorithm>

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

constexpr auto kTypeCount = shapes::shape<RelationshipTypeCount>(
    "RelationshipTypeCount",
    field("type", &RelationshipTypeCount::type),
    field("count", &RelationshipTypeCount::count));

constexpr auto kConnected = shapes::shape<ConnectedPerson>(
    "ConnectedPerson",
    field("id", &ConnectedPerson::id),
    field("name", &ConnectedPerson::name),
    field("connections", &ConnectedPerson::connections));

constexpr auto kRecent = shapes::shape<RecentContact>(
    "RecentContact",
    field("id", &RecentContact::id),
    field("name", &RecentContact::name),
    field("interactions_90d", &RecentContact::interactions_90d));

constexpr auto kTagCount = shapes::shape<TagCount>(
    "TagCount",
    field("name", &TagCount::name),
    field("count", &TagCount::count));

using S = NetworkStats;
// The report's key order follows this list: the three totals, then the four lists.
constexpr auto kStats = shapes::shape<S>(
    "NetworkStats",
    field("total_people", &S::total_people),
    field("total_relationships", &S::total_relationships),
    field("total_interactions", &S::total_interactions),
    field("relationship_types", &S::relationship_types),
    field("most_connected", &S::most_connected),
    field("most_recent", &S::most_recent),
    field("tags", &S::tags));

constexpr auto kBridge = shapes::shape<BridgePerson>(
    "BridgePerson",
    field("id", &BridgePerson::id),
    field("name", &BridgePerson::name),
    field("tags", &BridgePerson::tags));

constexpr auto kBridges = shapes::shape<BridgePeople>(
    "BridgePeople",
    field("items", &BridgePeople::items));

// Registers all seven shapes with the shapes library through one namespace-scope object.
const shapes::Registered kRegistered(kTypeCount, kConnected, kRecent, kTagCount, kStats, kBridge,
                                     kBridges);

}  // namespace

// Each overload writes the value into out with its matching shape.
void write_json(const RelationshipTypeCount& row, std::string& out) { kTypeCount.write(row, out); }
void write_json(const ConnectedPerson& row, std::string& out) { kConnected.write(row, out); }
void write_json(const RecentContact& row, std::string& out) { kRecent.write(row, out); }
void write_json(const TagCount& row, std::string& out) { kTagCount.write(row, out); }
void write_json(const NetworkStats& stats, std::string& out) { kStats.write(stats, out); }
void write_json(const BridgePerson& row, std::string& out) { kBridge.write(row, out); }
void write_json(const BridgePeople& bridges, std::string& out) { kBridges.write(bridges, out); }

// A plain sort is enough: compute_network_stats keeps one row per type text, so the comparison
// breaks every tie and the result is fixed.
void order_relationship_types(std::vector<RelationshipTypeCount>& rows) {
  std::sort(rows.begin(), rows.end(),
            [](const RelationshipTypeCount& a, const RelationshipTypeCount& b) {
              if (a.count != b.count) return a.count > b.count;
              return a.type < b.type;
            });
}

void rank_most_connected(std::vector<ConnectedPerson>& rows) {
  // Connections descending, then name, then id, so two rows with the same name still get a fixed
  // place.
  const auto before = [](const ConnectedPerson& a, const ConnectedPerson& b) {
    if (a.connections != b.connections) return a.connections > b.connections;
    if (a.name != b.name) return a.name < b.name;
    return a.id < b.id;
  };
  // Above the limit, partial_sort orders only the first ten and the tail is dropped; for example,
  // 12 rows become the 10 best.
  if (rows.size() > kMostConnectedLimit) {
    std::partial_sort(rows.begin(), rows.begin() + kMostConnectedLimit, rows.end(), before);
    rows.resize(kMostConnectedLimit);
  } else {
    std::sort(rows.begin(), rows.end(), before);
  }
}

BridgePeople bridge_people_of(const std::vector<ConnectedPerson>& most_connected) {
  BridgePeople bridges;
  for (const ConnectedPerson& row : most_connected) {
    // Only rows with 2 or more connections are kept; tags are left empty here.
    if (row.connections > 1) bridges.items.push_back({row.id, row.name, {}});
  }
  return bridges;
}

}  // namespace quillory
