/*
 * Implements the archive commands over an indexed snapshot of the workspace. Each command loads
 * the snapshot first and finds records by numeric id, then either builds an ArchiveDto view or
 * makes an EntityMutation. Creates hand the mutation to finish_mutation with an absent
 * precondition, parse goes through finish_update against the record it found, and delete passes
 * the archive's attachment to delete_record. The view that goes back with a write is built from
 * the mutation before the mutation is moved into the write. An upload stores its file before the
 * record, and removes that file again only when the record write fails outright.
 */
#include "features/archives/archive_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "features/archives/archive_summary.h"
#include "features/archives/archive_views.h"
#include "features/archives/attachment_files.h"
#include "records/numeric_id.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/record_update.h"
#include "records/text_case.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

bool is_archive(const EntityDocument& record) {
  return record.envelope.type == entity_type_name(EntityType::Archive);
}

// Both filters must pass. A missing or unreadable person_id reference counts as 0, so a person_id
// of 0 selects archives with no usable person. The text q is matched raw, without trimming,
// against title or notes, ignoring case.
bool archive_matches_query(const ArchiveQuery& query, const EntityDocument& archive) {
  if (query.person_id) {
    const std::optional<Uuid> person = record_reference(archive, "person_id");
    if ((person ? numeric_id(*person) : 0) != *query.person_id) return false;
  }
  if (query.q && !contains_ignoring_case(record_text(archive, "title"), *query.q) &&
      !contains_ignoring_case(record_text(archive, "notes"), *query.q)) {
    return false;
  }
  return true;
}

// Every command starts with a fresh snapshot, so lookups and views see the workspace as it is at
// the time of the call.
Result<IndexedSnapshot> load(AppState& state) { return IndexedSnapshot::load(state.workspace()); }

// A new archive record of the person with the fields both kinds share.
EntityMutation new_archive(const EntityDocument& person, std::string_view archive_type,
                           const Timestamp& now, const AppState& state) {
  // Starts from a new record of type Archive stamped with now. created_at and updated_at get the
  // same written time, and parse_status starts as "pending" until parse_archive runs.
  EntityMutation mutation = new_record_mutation(EntityType::Archive, now, state);
  mutation.body = BodyMutation::remove();  // a JSON record has no body
  // The reference is stored as the person's entity id, not as the numeric id the caller passed.
  set_field(mutation, "person_id", json::Value(record_entity_id(person)));
  set_field(mutation, "archive_type", json::Value(archive_type));
  set_field(mutation, "parse_status", json::Value("pending"));
  set_field(mutation, "created_at", written_time(now));
  set_field(mutation, "updated_at", written_time(now));
  return mutation;
}

void set_text(EntityMutation& mutation, std::string key, std::string_view text) {
  set_field(mutation, std::move(key), json::Value(text));
}

}  // namespace

// Filters every document in the snapshot, then pages the matches. total counts all matches, while
// views are built only for the records inside the window.
Result<Page<ArchiveDto>> list_archives(ArchiveQuery query, AppState& state) {
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  std::vector<const EntityDocument*> matches;
  for (const DocumentRef& record : records->snapshot().documents) {
    if (is_archive(*record) && archive_matches_query(query, *record)) matches.push_back(&*record);
  }
  // Only the window's records become views.
  Page<const EntityDocument*> window = make_page(std::move(matches), page_window(query.limit, query.offset));
  Page<ArchiveDto> page;
  page.total = window.total;
  page.limit = window.limit;
  page.offset = window.offset;
  for (const EntityDocument* archive : window.items) page.items.push_back(build_archive_dto(*archive, *records));
  return page;
}

Result<ArchiveDto> get_archive(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  const EntityDocument* archive = records->find(EntityType::Archive, id);
  // A missing archive answers an internal error carrying kArchiveMissing; preview_archive answers
  // the same way.
  if (archive == nullptr) return CommandError::internal(std::string(kArchiveMissing));
  return build_archive_dto(*archive, *records);
}

Result<ArchivePreview> preview_archive(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  const EntityDocument* archive = records->find(EntityType::Archive, id);
  if (archive == nullptr) return CommandError::internal(std::string(kArchiveMissing));
  ArchivePreview preview;
  preview.archive_id = id;
  // Only the fields a preview shows are copied. The optional ones stay empty when absent, and
  // file_url carries the stored relative path as written.
  preview.preview_type = record_text(*archive, "archive_type");
  preview.content = record_optional_text(*archive, "content_text");
  preview.file_url = record_optional_text(*archive, "stored_path");
  preview.file_name = record_optional_text(*archive, "file_name");
  preview.mime_type = record_optional_text(*archive, "mime_type");
  return preview;
}

Result<MutationResult<ArchiveDto>> create_text_archive(TextArchivePayload payload, AppState& state) {
  // now is taken before the snapshot loads, so every time field of the new record shares this one
  // instant.
  const Timestamp now = Timestamp::now();
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  const EntityDocument* person = records->find(EntityType::Person, payload.person_id);
  if (person == nullptr) return CommandError::internal(std::string(kArchivePersonMissing));
  EntityMutation mutation = new_archive(*person, "text", now, state);
  set_text(mutation, "title", payload.title);
  set_text(mutation, "content_text", payload.content_text);
  // Notes are written only when given; an empty string is still written.
  if (payload.notes) set_text(mutation, "notes", *payload.notes);
  ArchiveDto view = build_archive_dto(materialize_mutation(mutation), *records);
  // The absent precondition means the write is refused if a record with this id already exists.
  return finish_mutation(state, EntityType::Archive, std::move(mutation), WritePrecondition::absent(),
                         std::move(view));
}

Result<MutationResult<ArchiveDto>> create_upload_archive(UploadArchivePayload payload,
                                                         AppState& state) {
  // Before anything is read or written: a refused upload leaves no trace.
  if (payload.bytes.empty() || payload.bytes.size() > kMaxAttachmentBytes) {
    // A validation error, raised before the snapshot loads or any file is stored. Exactly
    // kMaxAttachmentBytes is still accepted.
    return CommandError::validation(std::string(kAttachmentSizeMessage));
  }
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  const EntityDocument* person = records->find(EntityType::Person, payload.person_id);
  if (person == nullptr) return CommandError::internal(std::string(kArchivePersonMissing));
  const Timestamp now = Timestamp::now();
  // The file is stored only after the person is found. If storing fails, no record is written.
  Result<StoredAttachment> stored = store_attachment(state, payload.bytes);
  if (!stored.ok()) return std::move(stored).error();

  EntityMutation mutation = new_archive(*person, "file", now, state);
  // Without a title, the file's name becomes the title.
  set_text(mutation, "title", payload.title ? *payload.title : payload.file_name);
  set_text(mutation, "file_name", payload.file_name);
  set_text(mutation, "stored_path", stored->relative_path);
  set_text(mutation, "sha256", stored->sha256);
  // The size goes in as a JSON number built from its decimal text.
  set_field(mutation, "size_bytes", json::Value::number(std::to_string(payload.bytes.size())));
  if (payload.mime_type) set_text(mutation, "mime_type", *payload.mime_type);
  if (payload.notes) set_text(mutation, "notes", *payload.notes);
  ArchiveDto view = build_archive_dto(materialize_mutation(mutation), *records);
  Result<MutationResult<ArchiveDto>> written = finish_mutation(
      state, EntityType::Archive, std::move(mutation), WritePrecondition::absent(), std::move(view));
  // A record that was neither written nor queued names nothing: its file would only be
  // left behind. A queued record keeps it, as the record will name it once replayed.
  if (!written.ok()) (void)remove_attachment(state, stored->relative_path);
  return written;
}

Result<MutationResult<ArchiveDto>> parse_archive(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  // Any failure to find a writable archive answers with kArchiveMissing.
  Result<const EntityDocument*> archive = records->find_for_write(EntityType::Archive, id, kArchiveMissing);
  if (!archive.ok()) return std::move(archive).error();
  const Timestamp now = Timestamp::now();
  // Only the fields set below change; finish_update applies them over the record that was found.
  EntityMutation changes;
  changes.envelope.updated_at = now;
  set_field(changes, "updated_at", written_time(now));
  set_text(changes, "parse_status", "parsed");
  // The summary is drawn from content_text. An archive without text, such as an uploaded file,
  // ends up with no summary.
  set_text(changes, "parsed_summary", archive_summary(record_text(**archive, "content_text")));
  // A JSON null clears any earlier parse error.
  set_field(changes, "parse_error", json::Value());
  set_field(changes, "parsed_at", written_time(now));
  ArchiveDto view = build_archive_dto(updated_record(**archive, changes), *records);
  return finish_update(state, EntityType::Archive, **archive, std::move(changes), std::move(view));
}

Result<MutationResult<NoData>> delete_archive(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = load(state);
  if (!records.ok()) return std::move(records).error();
  // Deletes answer with kArchiveGone, which also covers an archive already deleted.
  Result<const EntityDocument*> archive = records->find_for_write(EntityType::Archive, id, kArchiveGone);
  if (!archive.ok()) return std::move(archive).error();
  // The file goes with the record, in the same write: a delete that waits in the queue
  // takes its file along whatever happens to the program meanwhile. The write asks whether
  // another archive names it when it removes it, and keeps it then with a line that says so.
  std::optional<Uuid> file = attachment_of_path(record_text(**archive, "stored_path"));
  return delete_record(state, *records, EntityType::Archive, id, kArchiveGone, file);
}

}  // namespace quillory
