#pragma once

// A relationship carrying a tag, as a row of the tag profile: the two persons by name and
// title, or null when the stored end names no person record.

#include <cstdint>
#include <optional>
#include <string>

#include "model/document.h"
#include "records/record_index.h"
#include "shapes/briefs.h"

namespace quillory {

struct RelationshipSummary {
  int64_t id = 0;
  std::optional<PersonTitleRef> source_person;
  std::optional<PersonTitleRef> target_person;
  std::string relation_type;
  int64_t strength = 3;
  std::optional<std::string> notes;
  bool operator==(const RelationshipSummary&) const = default;
};

void write_json(const RelationshipSummary& row, std::string& out);

RelationshipSummary build_relationship_summary(const EntityDocument& relationship,
                                               const IndexedSnapshot& records);

}  // namespace quillory
