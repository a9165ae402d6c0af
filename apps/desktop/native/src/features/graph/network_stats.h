#pragma once

// The network report: totals, relation types by frequency, the best-connected persons and
// the "bridge" persons among them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillory {

struct RelationshipTypeCount {
  std::string type;
  int64_t count = 0;
  bool operator==(const RelationshipTypeCount&) const = default;
};

struct ConnectedPerson {
  int64_t id = 0;
  std::string name;
  int64_t connections = 0;
  bool operator==(const ConnectedPerson&) const = default;
};

struct RecentContact {
  int64_t id = 0;
  std::string name;
  int64_t interactions_90d = 0;
  bool operator==(const RecentContact&) const = default;
};

struct TagCount {
  std::string name;
  int64_t count = 0;
  bool operator==(const TagCount&) const = default;
};

struct NetworkStats {
  int64_t total_people = 0;
  int64_t total_relationships = 0;
  int64_t total_interactions = 0;
  std::vector<RelationshipTypeCount> relationship_types;
  std::vector<ConnectedPerson> most_connected;
  std::vector<RecentContact> most_recent;
  std::vector<TagCount> tags;
  bool operator==(const NetworkStats&) const = default;
};

struct BridgePerson {
  int64_t id = 0;
  std::string name;
  std::vector<std::string> tags;
  bool operator==(const BridgePerson&) const = default;
};

struct BridgePeople {
  std::vector<BridgePerson> items;
  bool operator==(const BridgePeople&) const = default;
};

void write_json(const RelationshipTypeCount& row, std::string& out);
void write_json(const ConnectedPerson& row, std::string& out);
void write_json(const RecentContact& row, std::string& out);
void write_json(const TagCount& row, std::string& out);
void write_json(const NetworkStats& stats, std::string& out);
void write_json(const BridgePerson& row, std::string& out);
void write_json(const BridgePeople& bridges, std::string& out);

// How many persons `most_connected` keeps.
inline constexpr size_t kMostConnectedLimit = 10;

// Most frequent first; equal counts by the byte order of the type text, so that every
// call answers the same order.
void order_relationship_types(std::vector<RelationshipTypeCount>& rows);

// Most connections first; equal counts by the byte order of the name (a text before any
// longer text that begins with it), then by id; then only the first kMostConnectedLimit.
void rank_most_connected(std::vector<ConnectedPerson>& rows);

// The persons of a ranked `most_connected` list with more than one connection, in that
// order, each with an empty `tags`.
BridgePeople bridge_people_of(const std::vector<ConnectedPerson>& most_connected);

}  // namespace quillory
