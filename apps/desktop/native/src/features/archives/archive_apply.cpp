/*
 * Copies the text suggestions parsed into an archive onto the person that the archive refers to.
 * The call loads an indexed snapshot, finds the archive for writing and then its person, and sorts
 * each selected or suggested key into applied or skipped. When nothing applies, it answers with
 * the archive unchanged and empty write meta. Otherwise it updates the person first, then stamps
 * the archive's applied_at and updated_at with the same time. Either write failing ends the call
 * with that write's error; when both succeed, their pending writes are summarized together.
 */
#include "features/archives/archive_apply.h"

#include <string>
#include <utility>
#include <vector>

#include "features/archives/archive_commands.h"
#include "features/archives/archive_views.h"
#include "features/people/person_mutation.h"
#include "features/people/person_payload.h"
#include "records/record_create.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

// The person fields a suggestion may fill, and where each goes in a person update.
std::optional<std::string>* payload_text(PersonPayload& payload, std::string_view key) {
  // Gives null for "name" and for any unknown key, so callers must handle name separately. The
  // pointer aims into the payload passed in.
  if (key == "nickname") return &payload.nickname;
  if (key == "phone") return &payload.phone;
  if (key == "wechat") return &payload.wechat;
  if (key == "email") return &payload.email;
  if (key == "city") return &payload.city;
  if (key == "title") return &payload.title;
  if (key == "notes") return &payload.notes;
  return nullptr;
}

bool is_person_text_field(std::string_view key) {
  // The payload only serves as a target for payload_text's lookup.
  PersonPayload probe;
  return key == "name" || payload_text(probe, key) != nullptr;
}

// Absent, JSON null and "" all count as empty, both for a suggestion and for the person's current
// field.
bool is_empty(const json::Value* value) {
  return value == nullptr || value->is_null() || (value->is_string() && value->as_string().empty());
}

// A suggestion of nothing but blanks says nothing: the update would trim it to nothing and,
// with overwrite on, erase what the person holds.
bool is_blank(const json::Value* value) {
  if (is_empty(value)) return true;
  if (!value->is_string()) return false;
  const std::string& text = value->as_string();
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

Result<MutationResult<ApplyArchiveResult>> apply_archive_to_person(
    int64_t id, std::optional<ArchiveApplyPayload> payload, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  Result<const EntityDocument*> found = records->find_for_write(EntityType::Archive, id, kArchiveMissing);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& archive = **found;
  // An archive without a readable person reference, or whose person is gone from the snapshot, is
  // answered as an internal error.
  const std::optional<Uuid> person_id = record_reference(archive, "person_id");
  if (!person_id) return CommandError::internal(std::string(kArchivePersonInvalid));
  const EntityDocument* person = records->find(EntityType::Person, *person_id);
  if (person == nullptr) return CommandError::internal(std::string(kArchivePersonGone));

  const json::Value* suggestions = record_field(archive, "parsed_fields");
  // A parsed_fields that is not an object is ignored, and then no key is applied or skipped.
  if (suggestions != nullptr && !suggestions->is_object()) suggestions = nullptr;
  const ArchiveApplyPayload request = payload.value_or(ArchiveApplyPayload{});
  std::vector<std::string> keys;
  // An explicit selected_fields list takes precedence over the suggestions, even when it is empty.
  // A key listed twice is judged and recorded twice.
  if (request.selected_fields) {
    keys = *request.selected_fields;
  } else if (suggestions != nullptr) {
    for (const json::Member& member : suggestions->as_object()) keys.push_back(member.key);
  }
  const bool overwrite = request.overwrite.value_or(false);

  ApplyArchiveResult result;
  PersonPayload changes_payload;
  if (suggestions != nullptr) {
    for (const std::string& key : keys) {
      const json::Value* value = suggestions->find(key);
      // A key applies only when its suggestion is a non-blank string, it names a person text
      // field, and the person's field is empty or overwrite is on. For example, nickname "Al" is
      // skipped when the person already holds "Bob", unless overwrite is true.
      const bool takes = value != nullptr && !is_blank(value) && value->is_string() &&
                         is_person_text_field(key) &&
                         (is_empty(record_field(*person, key)) || overwrite);
      if (!takes) {
        result.skipped_fields.push_back(key);
        continue;
      }
      if (key == "name") {
        changes_payload.name = value->as_string();
      } else {
        *payload_text(changes_payload, key) = value->as_string();
      }
      result.applied_fields.push_back(key);
    }
  }
  // Nothing is written in this case, so the archive's applied_at stays as it was.
  if (result.applied_fields.empty()) {
    result.archive = build_archive_dto(archive, *records);
    return mutation_result<ApplyArchiveResult>(std::move(result), WriteMeta{});
  }

  // One timestamp serves both records, so the person's update and the archive's stamps match.
  const Timestamp now = Timestamp::now();
  merge_legacy_accounts(*person, changes_payload);
  EntityMutation person_changes;
  person_changes.envelope.updated_at = now;
  apply_person_payload(person_changes, changes_payload);
  Result<WriteMeta> person_written =
      finish_batch_update(state, EntityType::Person, *person, std::move(person_changes));
  if (!person_written.ok()) return std::move(person_written).error();

  EntityMutation archive_changes;
  archive_changes.envelope.updated_at = now;
  set_field(archive_changes, "applied_at", written_time(now));
  set_field(archive_changes, "updated_at", written_time(now));
  // Built from the archive with its pending changes applied, so the answer shows the new stamps
  // rather than the snapshot's copy.
  result.archive = build_archive_dto(updated_record(archive, archive_changes), *records);
  Result<WriteMeta> archive_written =
      finish_batch_update(state, EntityType::Archive, archive, std::move(archive_changes));
  if (!archive_written.ok()) return std::move(archive_written).error();
  // Both writes' meta are passed in the order the writes were made: the person first, then the
  // archive.
  return summarize_batch_pending(std::move(result),
                                 {std::move(person_written).value(), std::move(archive_written).value()});
}

}  // namespace quillory
