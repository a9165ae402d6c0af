#pragma once

// What the list of queued writes calls records: the record a write is for, when the write
// gives it no name of its own, and the records a field refers to. The names the queue's own
// writes give, in queue order, come before what reads show: a write behind another write of
// its record is named as that write names it, and a record that a queued write creates is
// named although no read may show it yet.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/document.h"
#include "model/entity_type.h"
#include "records/record_index.h"

namespace quillory {

// The field a record of this kind is known by in a list: its name, or the title of a kind
// that has one instead.
std::string_view name_field(std::string_view type);

// The kind of record a member refers to by its name, after the workspace's way of naming
// references: "person_id", "source_person_id" and "tag_ids" refer to a person, a person and
// tags. None for a member named after no kind.
std::optional<EntityType> referred_kind(std::string_view key);

class PendingRecordNames {
 public:
  // Over what reads show now; without them (the folder out of reach) only the queue names.
  explicit PendingRecordNames(std::optional<IndexedSnapshot> records = std::nullopt);

  // Takes the name a queued write gives its record, for the rows after it.
  void learn(EntityType kind, const Uuid& id, std::string name);
  // The record's name: by its id, or by its kind and page number. None when neither the
  // queue nor a read names it.
  std::optional<std::string> name_of(const Uuid& id) const;
  std::optional<std::string> name_of(EntityType kind, int64_t number) const;

  // The names of the records a written value refers to, in the order it names them, one
  // that nothing names as none: a reference or a page number under a member named after a
  // kind, at any depth of the value (a list of them, entries that each name one). None when
  // the value refers to no record.
  std::optional<std::vector<std::optional<std::string>>> referred_names(
      std::string_view key, const json::Value& value) const;

 private:
  std::optional<std::string> shown_name(const EntityDocument* record) const;

  std::optional<IndexedSnapshot> records_;
  std::map<Uuid, std::string> queued_;
  std::map<std::pair<EntityType, int64_t>, std::string> queued_numbers_;
};

}  // namespace quillory
