#include "features/people/person_batch_update.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "features/people/person_mutation.h"
#include "records/numeric_id.h"
#include "records/record_delete.h"
#include "records/record_readers.h"
#include "records/record_update.h"
#include "records/text_case.h"
#include "records/write_outcomes.h"
#include "storage/workspace_paths.h"

namespace quillory {
namespace {

void set(EntityMutation& mutation, std::string key, json::Value value) {
  mutation.set_field(std::move(key), FieldMutation::set(std::move(value)));
}

// Whether a stored `tag_ids` element names the tag: by UUID in any text form, or by the
// tag's numeric id stored as a number.
bool names_tag(const json::Value& element, const EntityDocument& tag) {
  if (std::optional<Uuid> id = reference_value(&element)) return *id == tag.envelope.id;
  std::optional<int64_t> number = integer_value(&element);
  return number && *number == numeric_id(tag.envelope.id);
}

bool names_number(const json::Value& element, int64_t number) {
  return numeric_id_value(&element) == number;
}

// The person's tag list after the removals and additions; none when neither is given.
std::optional<json::Array> edited_tags(const EntityDocument& person,
                                       const PersonBatchPayload& payload,
                                       const IndexedSnapshot& records) {
  if (!payload.add_tag_ids && !payload.remove_tag_ids) return std::nullopt;
  json::Array tags;
  if (const json::Value* stored = record_field(person, "tag_ids"); stored && stored->is_array()) {
    tags = stored->as_array();
  }
  for (int64_t removed : payload.remove_tag_ids.value_or(std::vector<int64_t>{})) {
    std::erase_if(tags, [&](const json::Value& element) { return names_number(element, removed); });
  }
  for (int64_t added : payload.add_tag_ids.value_or(std::vector<int64_t>{})) {
    const EntityDocument* tag = records.find(EntityType::Tag, added);
    if (tag == nullptr) continue;
    const bool present = std::any_of(tags.begin(), tags.end(), [&](const json::Value& element) {
      return names_tag(element, *tag);
    });
    if (!present) tags.emplace_back(tag->envelope.id.to_string());
  }
  return tags;
}

// The numbers of the persons that reads no longer show because the folder's scan could not
// read their files.
std::set<int64_t> persons_unread_by_the_scan(const WorkspaceSnapshot& snapshot) {
  std::set<int64_t> numbers;
  for (const ScanIssue& issue : snapshot.issues) {
    Result<EntityPath> place = parse_entity_path(issue.path);
    if (!place.ok() || place->type != EntityType::Person || !place->id) continue;
    if (snapshot.find(*place->id) == nullptr) numbers.insert(numeric_id(*place->id));
  }
  return numbers;
}

// Whether a person's write failed on the person's own file: it could not be read, or what it
// holds cannot be read as a record. A record write that only waits for the folder is queued,
// never failed, so the folder's own absence does not end here.
bool fails_on_the_file(const CommandError& error) {
  return error.code == ErrorCode::CorruptData || error.code == ErrorCode::WorkspaceUnavailable;
}

}  // namespace

EntityMutation person_batch_changes(const EntityDocument& person, const PersonBatchPayload& payload,
                                    const IndexedSnapshot& records) {
  EntityMutation changes;
  if (payload.relationship_type) set(changes, "relationship_type", json::Value(*payload.relationship_type));
  if (payload.city) set(changes, "city", json::Value(*payload.city));
  if (payload.title) set(changes, "title", json::Value(*payload.title));
  if (payload.is_starred) set(changes, "is_starred", json::Value(*payload.is_starred));
  if (payload.importance) set(changes, "importance", json::Value::integer(clamp_level(*payload.importance)));
  if (payload.closeness) set(changes, "closeness", json::Value::integer(clamp_level(*payload.closeness)));
  if (payload.trust_level) {
    set(changes, "trust_level", json::Value::integer(clamp_level(*payload.trust_level)));
  }
  if (payload.organization_id) {
    if (const EntityDocument* organization =
            records.find(EntityType::Organization, *payload.organization_id)) {
      set(changes, "organization_id", json::Value(organization->envelope.id.to_string()));
    }
  }
  if (std::optional<json::Array> tags = edited_tags(person, payload, records)) {
    if (tags->empty()) {
      changes.set_field("tag_ids", FieldMutation::remove());
    } else {
      set(changes, "tag_ids", json::Value(std::move(*tags)));
    }
  }
  if (payload.source) {
    const std::string_view source = trim_white_space(*payload.source);
    if (source.empty()) {
      changes.set_field("source", FieldMutation::remove());
    } else {
      set(changes, "source", json::Value(source));
    }
  }
  return changes;
}

Result<MutationResult<PersonBatchResult>> batch_update_persons(PersonBatchPayload payload,
                                                               AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const Uuid actor = write_actor(state);
  const bool deleting = payload.delete_persons == true;

  PersonBatchResult result;
  std::vector<WriteMeta> metas;
  const std::set<int64_t> unread = persons_unread_by_the_scan(records->snapshot());
  // A person named again is not written again: the first entry already holds the changes
  // (a second conditional write would only meet its own first write as a conflict).
  std::unordered_map<const EntityDocument*, bool> done;
  for (int64_t id : payload.person_ids) {
    ++result.requested;
    // Two persons sharing the number: neither is guessed at.
    Result<const EntityDocument*> found = records->find_for_write(EntityType::Person, id, "");
    if (!found.ok()) {
      if (unread.contains(id)) result.unreadable_ids.push_back(id);
      continue;
    }
    const EntityDocument* person = *found;
    if (auto earlier = done.find(person); earlier != done.end()) {
      if (earlier->second && !deleting) ++result.updated;
      continue;
    }
    Result<WriteMeta> written = [&]() -> Result<WriteMeta> {
      if (deleting) {
        Result<MutationResult<NoData>> deleted =
            delete_entity_result(state, EntityType::Person, person->envelope.id,
                                 person->envelope.revision, actor, WritePrecondition::absent());
        if (!deleted.ok()) return std::move(deleted).error();
        return WriteMeta{deleted->persistence, deleted->operation_id, deleted->warnings};
      }
      return finish_batch_update(state, EntityType::Person, *person,
                                 person_batch_changes(*person, payload, *records));
    }();
    done.emplace(person, written.ok());
    if (!written.ok()) {
      if (fails_on_the_file(written.error())) result.unreadable_ids.push_back(id);
      continue;
    }
    ++result.updated;
    metas.push_back(std::move(written).value());
  }
  result.skipped = result.requested - result.updated;
  return summarize_batch_pending(std::move(result), std::move(metas));
}

}  // namespace quillory
