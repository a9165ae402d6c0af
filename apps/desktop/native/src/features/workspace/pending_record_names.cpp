/*
 * Names records for the list of queued writes. Names learned from queued writes are kept twice, by
 * id and by kind plus numeric id, and every lookup tries them before the optional indexed snapshot
 * of what reads show. referred_names walks a written JSON value and picks out the scalars under
 * members whose names refer to a kind of record. It looks each one up as a uuid reference or as an
 * integer number. learn must run for a write before names are looked up for the rows after it.
 */
#include "features/workspace/pending_record_names.h"

#include "records/numeric_id.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

using Names = std::vector<std::optional<std::string>>;

// True when the stem is the kind's name itself or ends with "_" and then that name. With a kind
// named "person", "source_person" matches, while "salesperson" does not, because the character
// before the match is 's'.
bool names_kind(std::string_view stem, EntityType kind) {
  const std::string_view name = entity_type_name(kind);
  if (stem == name) return true;
  return stem.size() > name.size() && stem.ends_with(name) &&
         stem[stem.size() - name.size() - 1] == '_';
}

}  // namespace

std::string_view name_field(std::string_view type) {
  if (type == "interaction" || type == "reminder" || type == "archive") return "title";
  return "name";
}

std::optional<EntityType> referred_kind(std::string_view key) {
  std::string_view stem;
  if (key.ends_with("_ids")) {
    stem = key.substr(0, key.size() - 4);
  } else if (key.ends_with("_id")) {
    stem = key.substr(0, key.size() - 3);
  } else {
    return std::nullopt;
  }
  // The first kind in kAllEntityTypes whose name the stem matches wins.
  for (EntityType kind : kAllEntityTypes) {
    if (names_kind(stem, kind)) return kind;
  }
  return std::nullopt;
}

PendingRecordNames::PendingRecordNames(std::optional<IndexedSnapshot> records)
    : records_(std::move(records)) {}

void PendingRecordNames::learn(EntityType kind, const Uuid& id, std::string name) {
  // Keyed by the number numeric_id derives from the uuid, so a lookup by page number finds the
  // same name; a second learn for the record replaces the first.
  queued_numbers_[{kind, numeric_id(id)}] = name;
  queued_[id] = std::move(name);
}

std::optional<std::string> PendingRecordNames::shown_name(const EntityDocument* record) const {
  if (record == nullptr) return std::nullopt;
  return record_optional_text(*record, name_field(record->envelope.type));
}

std::optional<std::string> PendingRecordNames::name_of(const Uuid& id) const {
  if (auto queued = queued_.find(id); queued != queued_.end()) return queued->second;
  if (!records_) return std::nullopt;
  return shown_name(records_->snapshot().find(id));
}

std::optional<std::string> PendingRecordNames::name_of(EntityType kind, int64_t number) const {
  if (auto queued = queued_numbers_.find({kind, number}); queued != queued_numbers_.end()) {
    return queued->second;
  }
  if (!records_) return std::nullopt;
  return shown_name(records_->find(kind, number));
}

std::optional<Names> PendingRecordNames::referred_names(std::string_view key,
                                                        const json::Value& value) const {
  std::optional<Names> found;
  const auto walk = [&](const auto& self, std::string_view member,
                        const json::Value& part) -> void {
    // An array passes its parent's member name to each element, so each entry of "tag_ids" is
    // looked up as a tag; an object passes each of its own keys down instead.
    if (part.is_array()) {
      for (const json::Value& element : part.as_array()) self(self, member, element);
      return;
    }
    if (part.is_object()) {
      for (const auto& [inner, element] : part.as_object()) self(self, inner, element);
      return;
    }
    const std::optional<EntityType> kind = referred_kind(member);
    if (!kind) return;
    // A uuid reference is tried before an integer. A scalar that is neither adds no entry, and
    // neither does any scalar under a member named after no kind.
    if (std::optional<Uuid> id = reference_value(&part)) {
      if (!found) found.emplace();
      found->push_back(name_of(*id));
    } else if (std::optional<int64_t> number = integer_value(&part)) {
      if (!found) found.emplace();
      found->push_back(name_of(*kind, *number));
    }
  };
  // found stays none until the first reference is met, so a value that names no record answers
  // none rather than an empty list.
  walk(walk, key, value);
  // A member that refers to records by its name does so when it lists none too.
  if (!found && referred_kind(key) && value.is_array()) found.emplace();
  return found;
}

}  // namespace quillory
