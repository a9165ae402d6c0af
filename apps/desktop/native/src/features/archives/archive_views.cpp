/*
 * Builds the archive view from one stored record through the record readers. A value that is
 * missing or of the wrong type takes the reader's default instead of failing. The person name
 * comes from the indexed snapshot, looked up by the person's UUID.
 */
#include "features/archives/archive_views.h"

#include "records/numeric_id.h"
#include "records/record_readers.h"

namespace quillory {

ArchiveDto build_archive_dto(const EntityDocument& archive, const IndexedSnapshot& records) {
  ArchiveDto dto;
  dto.id = record_id(archive);
  const std::optional<Uuid> person = record_reference(archive, "person_id");
  // No readable person reference gives 0; otherwise the number derived from the UUID.
  dto.person_id = person ? numeric_id(*person) : 0;
  // By the UUID itself: two persons may share a number, never a UUID.
  if (const EntityDocument* found = person ? records.find(EntityType::Person, *person) : nullptr) {
    dto.person_name = record_text(*found, "name");
  }
  dto.title = record_text(archive, "title");
  dto.archive_type = record_text(archive, "archive_type");
  dto.file_name = record_optional_text(archive, "file_name");
  dto.stored_path = record_optional_text(archive, "stored_path");
  dto.mime_type = record_optional_text(archive, "mime_type");
  // Per the tests, a string such as "2048" or a fraction such as 1.5 reads as none.
  dto.size_bytes = record_integer(archive, "size_bytes");
  dto.content_text = record_optional_text(archive, "content_text");
  dto.parse_status = record_optional_text(archive, "parse_status");
  dto.parse_error = record_optional_text(archive, "parse_error");
  dto.parsed_summary = record_optional_text(archive, "parsed_summary");
  // An absent or null value leaves none. Any other JSON value, such as an array, is copied whole.
  if (const json::Value* fields = record_field(archive, "parsed_fields");
      fields != nullptr && !fields->is_null()) {
    dto.parsed_fields = *fields;
  }
  dto.parsed_at = record_optional_text(archive, "parsed_at");
  dto.applied_at = record_optional_text(archive, "applied_at");
  dto.notes = record_optional_text(archive, "notes");
  dto.created_at = record_text(archive, "created_at");
  // Read from the record itself rather than from a stored field, so the view has an update time
  // even when the record holds none.
  dto.updated_at = record_updated_at(archive);
  return dto;
}

}  // namespace quillory
