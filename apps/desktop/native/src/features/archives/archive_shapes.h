#pragma once

// Notes and uploaded files kept about a person, as the archive commands exchange them: the
// two create payloads, the apply payload, the list filter, the archive view and the
// outcome of applying an archive to its person.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace quillory {

struct TextArchivePayload {
  int64_t person_id = 0;
  std::string title;
  std::string content_text;
  std::optional<std::string> notes;
  bool operator==(const TextArchivePayload&) const = default;
};

struct UploadArchivePayload {
  int64_t person_id = 0;
  std::optional<std::string> title;
  std::optional<std::string> notes;
  std::string file_name;
  std::optional<std::string> mime_type;
  // One JSON number per byte; the size rule belongs to the command, not the decoding.
  std::vector<uint8_t> bytes;
  bool operator==(const UploadArchivePayload&) const = default;
};

struct ArchiveApplyPayload {
  std::optional<std::vector<std::string>> selected_fields;
  std::optional<bool> overwrite;
  bool operator==(const ArchiveApplyPayload&) const = default;
};

struct ArchiveQuery {
  std::optional<int64_t> person_id;
  std::optional<std::string> q;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const ArchiveQuery&) const = default;
};

struct ArchiveDto {
  int64_t id = 0;
  int64_t person_id = 0;
  std::optional<std::string> person_name;
  std::string title;
  std::string archive_type;
  std::optional<std::string> file_name;
  std::optional<std::string> stored_path;
  std::optional<std::string> mime_type;
  std::optional<int64_t> size_bytes;
  std::optional<std::string> content_text;
  std::optional<std::string> parse_status;
  std::optional<std::string> parse_error;
  std::optional<std::string> parsed_summary;
  // Whatever the record file carries, of any JSON type; none for absent or null.
  std::optional<json::Value> parsed_fields;
  std::optional<std::string> parsed_at;
  std::optional<std::string> applied_at;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
  bool operator==(const ArchiveDto&) const = default;
};

// What the page shows of an archive without opening its file: the text whole, or the
// workspace-relative path of the file.
struct ArchivePreview {
  int64_t archive_id = 0;
  std::string preview_type;
  std::optional<std::string> content;
  std::optional<std::string> file_url;
  std::optional<std::string> file_name;
  std::optional<std::string> mime_type;
  bool operator==(const ArchivePreview&) const = default;
};

struct ApplyArchiveResult {
  ArchiveDto archive;
  std::vector<std::string> applied_fields;
  std::vector<std::string> skipped_fields;
  bool operator==(const ApplyArchiveResult&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, TextArchivePayload& out);
std::optional<std::string> read_json(const json::Value& value, UploadArchivePayload& out);
std::optional<std::string> read_json(const json::Value& value, ArchiveApplyPayload& out);
std::optional<std::string> read_json(const json::Value& value, ArchiveQuery& out);
// The upload straight from its JSON text: the byte array becomes bytes without a value per
// element; every failure reads as read_json() over the parsed text would report it.
std::optional<std::string> read_json_text(std::string_view text, UploadArchivePayload& out);
void write_json(const ArchiveDto& archive, std::string& out);
void write_json(const ArchivePreview& preview, std::string& out);
void write_json(const ApplyArchiveResult& result, std::string& out);

}  // namespace quillory
