// The manifest read field by field while its text is parsed, so that every fault names the
// place in the file where reading stopped.

// manifest.h uses std::array and std::optional through envelope.h without including them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "json/cursor.h"
#include "model/manifest.h"
#include "model/strict_reading.h"

namespace quillory {
namespace {

using json::Cursor;
using json::ParseError;
// Every step result carries a ParseError, whose message ends in the line and column where reading
// stopped.
template <typename T>
using Read = Result<T, ParseError>;

// The index into kKeys is the field number for read_field and the element order of the array form;
// the first kRequired keys must appear in the object form.
constexpr std::array<std::string_view, 5> kKeys = {"format", "format_version", "workspace_id",
                                                   "created_at", "created_by"};
constexpr size_t kRequired = 4;  // created_by may be left out

// peek_value skips blanks and fails at the end of input. Any value not starting with a quote
// becomes a type fault naming expectation, so 5 gives "invalid type: integer `5`, expected a
// string".
Read<std::string> read_text(Cursor& cursor, std::string_view expectation) {
  auto next = cursor.peek_value();
  if (!next.ok()) return std::move(next).error();
  if (next.value() != '"') return read_type_fault(cursor, expectation);
  return cursor.parse_string();
}

Read<uint32_t> read_u32(Cursor& cursor) {
  auto next = cursor.peek_value();
  if (!next.ok()) return std::move(next).error();
  const int c = next.value();
  // A minus sign is let through so that -1 fails as an invalid u32 value rather than as a wrong
  // type.
  if (c != '-' && (c < '0' || c > '9')) return read_type_fault(cursor, "u32");
  auto text = cursor.parse_number_text();
  if (!text.ok()) return std::move(text).error();
  // read_unsigned bounds the value at UINT32_MAX, so 4294967295 passes and 4294967296 fails;
  // fractions and exponents fail as floating point.
  auto value = read_unsigned(json::Value::number(std::move(text).value()), UINT32_MAX, "u32");
  if (!value.ok()) return cursor.error_here(std::move(value).error());
  return static_cast<uint32_t>(value.value());
}

Read<Uuid> read_uuid(Cursor& cursor) {
  auto text = read_text(cursor, "a string");
  if (!text.ok()) return std::move(text).error();
  auto uuid = Uuid::parse_canonical(text.value());
  // The fault stands after the string's closing quote, as with an upper-case id.
  if (!uuid.ok()) return cursor.error_here(std::move(uuid).error());
  return uuid.value();
}

Read<std::optional<Uuid>> read_optional_uuid(Cursor& cursor) {
  // Only a leading n takes the null path; anything else must be a canonical id string.
  if (cursor.peek() == 'n') {
    if (auto null = cursor.parse_null(); !null.ok()) return std::move(null).error();
    return std::optional<Uuid>();
  }
  auto uuid = read_uuid(cursor);
  if (!uuid.ok()) return std::move(uuid).error();
  return std::optional<Uuid>(uuid.value());
}

Read<Timestamp> read_time(Cursor& cursor) {
  auto text = read_text(cursor, "an RFC 3339 formatted date and time string");
  if (!text.ok()) return std::move(text).error();
  auto time = Timestamp::parse_rfc3339(text.value());
  if (!time.ok()) return cursor.error_here(std::move(time).error());
  return time.value();
}

// On failure the target keeps its value and the error becomes the step's result.
template <typename T>
Cursor::Step store(Read<T> read, T& target) {
  if (!read.ok()) return std::move(read).error();
  target = std::move(read).value();
  return {};
}

// index follows kKeys; the default branch serves created_by, index 4.
Cursor::Step read_field(Cursor& cursor, size_t index, WorkspaceManifest& manifest) {
  switch (index) {
    case 0: return store(read_text(cursor, "a string"), manifest.format);
    case 1: return store(read_u32(cursor), manifest.format_version);
    case 2: return store(read_uuid(cursor), manifest.workspace_id);
    case 3: return store(read_time(cursor), manifest.created_at);
    default: return store(read_optional_uuid(cursor), manifest.created_by);
  }
}

Read<WorkspaceManifest> read_object(Cursor& cursor) {
  if (auto opened = cursor.begin_object(); !opened.ok()) return std::move(opened).error();
  WorkspaceManifest manifest;
  // seen covers known keys only; unknown keys are skipped whole, though syntax faults inside them
  // are still reported.
  std::array<bool, kKeys.size()> seen{};
  std::string key;
  for (;;) {
    auto more = cursor.next_key(key);
    if (!more.ok()) return std::move(more).error();
    if (!more.value()) break;
    const size_t index = static_cast<size_t>(std::find(kKeys.begin(), kKeys.end(), key) - kKeys.begin());
    // The duplicate is caught before the colon is read, so the position lands right after the
    // repeated key.
    if (index < kKeys.size() && seen[index]) {
      cursor.peek();  // the fault stands after the key and the blanks that follow it
      return cursor.error_here(duplicate_field_message(key));
    }
    if (auto colon = cursor.member_colon(); !colon.ok()) return std::move(colon).error();
    if (index == kKeys.size()) {
      if (auto skipped = cursor.skip_value(); !skipped.ok()) return std::move(skipped).error();
      continue;
    }
    seen[index] = true;
    // Fields are read as they appear, so the first faulty member in text order is the one
    // reported.
    if (auto field = read_field(cursor, index, manifest); !field.ok()) return std::move(field).error();
  }
  // Required keys are checked in kKeys order, so the first missing one in that order is named;
  // created_by is never required.
  for (size_t i = 0; i < kRequired; ++i) {
    if (!seen[i]) {
      (void)cursor.end_object();  // the closing brace is next; the fault stands after it
      return cursor.error_here(missing_field_message(kKeys[i]));
    }
  }
  if (auto closed = cursor.end_object(); !closed.ok()) return std::move(closed).error();
  return manifest;
}

Read<WorkspaceManifest> read_array(Cursor& cursor) {
  if (auto opened = cursor.begin_array(); !opened.ok()) return std::move(opened).error();
  WorkspaceManifest manifest;
  // The array form needs all five elements in kKeys order; created_by may be null but not left
  // out.
  for (size_t i = 0; i < kKeys.size(); ++i) {
    auto more = cursor.next_element();
    if (!more.ok()) return std::move(more).error();
    if (!more.value()) {
      (void)cursor.end_array();
      // i counts the elements read, so a four-element array reports length 4.
      return cursor.error_here("invalid length " + std::to_string(i) +
                               ", expected struct WorkspaceManifest with 5 elements");
    }
    if (auto field = read_field(cursor, i, manifest); !field.ok()) return std::move(field).error();
  }
  // Extra elements make this fail rather than being skipped.
  if (auto closed = cursor.end_array(); !closed.ok()) return std::move(closed).error();
  return manifest;
}

Read<WorkspaceManifest> read_manifest(Cursor& cursor) {
  auto next = cursor.peek_value();
  if (!next.ok()) return std::move(next).error();
  if (next.value() == '{') return read_object(cursor);
  if (next.value() == '[') return read_array(cursor);
  // Any other top-level value is a type fault against struct WorkspaceManifest.
  return read_type_fault(cursor, "struct WorkspaceManifest");
}

}  // namespace

Result<WorkspaceManifest, std::string> manifest_from_json_text(std::string_view text) {
  Cursor cursor(text);
  auto manifest = read_manifest(cursor);
  if (!manifest.ok()) return manifest.error().message();
  // Only blanks may follow the manifest; each error message already holds its position, so only
  // its text is returned.
  if (auto end = cursor.finish(); !end.ok()) return end.error().message();
  return std::move(manifest).value();
}

}  // namespace quillory
