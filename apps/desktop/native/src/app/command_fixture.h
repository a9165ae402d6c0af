#pragma once

// Test-only, without GoogleTest (the fuzz targets use it too): a small workspace of one
// record of every kind with fixed ids, written as files the way the program stores them,
// and the check that every record file of a workspace still reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/timestamp.h"
#include "base/uuid.h"
#include "codec/entity_codec.h"
#include "json/reader.h"
#include "model/entity_type.h"
#include "records/numeric_id.h"
#include "storage/file_system.h"
#include "storage/workspace_paths.h"
#include "workspace/scan.h"

namespace quillory::command_fixture {

inline constexpr std::string_view kDevice = "9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11";
inline constexpr std::string_view kManifest =
    R"({"format":"quillory-workspace","format_version":1,)"
    R"("workspace_id":"11111111-2222-4333-8444-555555555555","created_at":"2024-05-01T08:30:00Z"})"
    "\n";

// Byte 5 of each id is its own, so the numbers the page names them by are small and fixed:
// (byte 5 << 16) | 0x4000.
inline constexpr std::string_view kOwner = "00000000-0001-4000-8000-000000000001";
inline constexpr std::string_view kAcme = "00000000-0002-4000-8000-000000000002";
inline constexpr std::string_view kVip = "00000000-0003-4000-8000-000000000003";
inline constexpr std::string_view kAda = "00000000-0004-4000-8000-000000000004";
inline constexpr std::string_view kBob = "00000000-0005-4000-8000-000000000005";
inline constexpr std::string_view kColleague = "00000000-0006-4000-8000-000000000006";
inline constexpr std::string_view kLink = "00000000-0007-4000-8000-000000000007";
inline constexpr std::string_view kLunch = "00000000-0008-4000-8000-000000000008";
inline constexpr std::string_view kCall = "00000000-0009-4000-8000-000000000009";
inline constexpr std::string_view kDeal = "00000000-000a-4000-8000-00000000000a";
inline constexpr std::string_view kNote = "00000000-000b-4000-8000-00000000000b";

inline int64_t number_of(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

struct FixtureRecord {
  EntityType kind;
  std::string_view id;
  std::string fields;  // a JSON object
};

inline std::vector<FixtureRecord> fixture_records() {
  const auto s = [](std::string_view id) { return "\"" + std::string(id) + "\""; };
  return {
      {EntityType::Profile, kOwner, R"({"name":"我","city":"杭州","title":"工程师"})"},
      {EntityType::Organization, kAcme, R"({"name":"Acme","type":"公司","region":"上海"})"},
      {EntityType::Tag, kVip, R"({"name":"VIP","color":"#f00"})"},
      {EntityType::Person, kAda,
       R"({"name":"Ada","city":"上海","importance":4,"is_starred":true,"birthday":"1990-12-20",)"
       R"("organization_id":)" + s(kAcme) + R"(,"tag_ids":[)" + s(kVip) + "]}"},
      {EntityType::Person, kBob, R"({"name":"Bob","importance":3})"},
      {EntityType::RelationshipType, kColleague, R"({"name":"同事","sort_order":1})"},
      {EntityType::Relationship, kLink,
       R"({"relation_type":"同事","strength":3,"direction":"mutual","source_person_id":)" +
           s(kAda) + R"(,"target_person_id":)" + s(kBob) + "}"},
      {EntityType::Interaction, kLunch,
       R"({"title":"Lunch","interaction_type":"meeting","occurred_at":"2026-12-01T12:00:00Z",)"
       R"("mood":"good","person_ids":[)" + s(kAda) + "," + s(kBob) + R"(],"project_ids":[)" +
           s(kDeal) + "]}"},
      {EntityType::Reminder, kCall,
       R"({"title":"Call","reminder_type":"跟进","due_at":"2026-12-15","status":"pending",)"
       R"("person_id":)" + s(kAda) + "}"},
      {EntityType::Project, kDeal,
       R"({"name":"Deal","status":"active","priority":2,"category":"sale","tag_ids":[)" + s(kVip) +
           R"(],"people":[{"person_id":)" + s(kAda) +
           R"(,"role":"owner","influence_level":3}],"organizations":[{"organization_id":)" +
           s(kAcme) + R"(,"role":"client"}]})"},
      {EntityType::Archive, kNote,
       R"({"title":"note","archive_type":"text","content_text":"hello","parse_status":"pending",)"
       R"("person_id":)" + s(kAda) + "}"},
  };
}

// The relative path of a record's file.
inline std::string record_file(EntityType kind, std::string_view id) {
  std::string folder(entity_type_folder(kind));
  if (kind == EntityType::Profile) return folder + "/profile.md";
  return folder + "/" + std::string(id) + "." + std::string(entity_type_extension(kind));
}

// The stored bytes of a record with these fields; empty when they do not encode.
inline std::string record_bytes(EntityType kind, std::string_view id, std::string_view fields,
                                uint64_t revision = 1) {
  EntityDocument document;
  document.envelope.type = std::string(entity_type_name(kind));
  document.envelope.id = Uuid::parse(id).value();
  document.envelope.revision = revision;
  document.envelope.updated_at = Timestamp::parse_rfc3339("2024-05-01T08:30:00Z").value();
  document.envelope.updated_by = Uuid::parse(kDevice).value();
  auto parsed = json::parse_json_value(fields);
  if (!parsed.ok() || !parsed->is_object()) return "";
  document.fields = parsed->as_object();
  if (entity_type_extension(kind) == "md") document.body = "";
  auto bytes = encode_entity_file(record_file(kind, id), document);
  return bytes.ok() ? std::move(bytes).value() : "";
}

// Writes the manifest and the fixture records below `root` (an empty folder). False when a
// file could not be written.
inline bool write_fixture(FileSystem& fs, const std::string& root) {
  const auto write = [&](const std::string& relative, std::string_view bytes) {
    const std::string path = root + "/" + relative;
    const size_t slash = relative.find('/');
    if (slash != std::string::npos) {
      auto made = fs.make_dir(root + "/" + relative.substr(0, slash), 0777);
      if (!made.ok() && made.error().code != EEXIST) return false;
    }
    return !bytes.empty() && fs.write_new_file(path, bytes).ok();
  };
  if (!write("quillory.workspace.json", kManifest)) return false;
  for (const FixtureRecord& record : fixture_records()) {
    if (!write(record_file(record.kind, record.id), record_bytes(record.kind, record.id, record.fields))) {
      return false;
    }
  }
  return true;
}

// Every record file of the workspace that does not read, as "path: why"; empty when all
// do. A root that cannot be scanned at all is one entry.
inline std::vector<std::string> unreadable_files(FileSystem& fs, const std::string& root) {
  std::vector<std::string> out;
  Result<WorkspaceSnapshot> snapshot = scan_workspace(fs, root);
  if (!snapshot.ok()) {
    out.push_back(root + ": " + snapshot.error().message);
    return out;
  }
  for (const ScanIssue& issue : snapshot->issues) out.push_back(issue.path + ": " + issue.message);
  return out;
}

}  // namespace quillory::command_fixture
