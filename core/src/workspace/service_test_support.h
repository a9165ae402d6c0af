#pragma once

// A workspace folder for the scan and service tests: a scratch root with a manifest,
// records written in their stored form, and the ids the tests use.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/entity_codec.h"
#include "model/entity_type.h"
#include "model/queued_operation.h"
#include "storage/folder_watcher.h"
#include "storage/storage_test_support.h"
#include "workspace/service_options.h"
#include "workspace/workspace_service.h"
#include "workspace/workspace_snapshot.h"
#include "workspace/workspace_test_support.h"

namespace quillory::service_test {

using workspace_test::envelope;
using workspace_test::uuid;

inline constexpr std::string_view kWorkspaceA = "11111111-2222-4333-8444-555555555555";
inline constexpr std::string_view kWorkspaceB = "66666666-7777-4888-9999-aaaaaaaaaaaa";
inline constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline constexpr std::string_view kBob = "3d813cbb-47fb-42ba-91df-831e1593ac29";
inline constexpr std::string_view kAcme = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
inline constexpr std::string_view kTag = "a1b2c3d4-0000-4000-8000-000000000001";

inline std::string manifest_text(std::string_view workspace_id) {
  return R"({"format":"quillory-workspace","format_version":1,"workspace_id":")" +
         std::string(workspace_id) + R"(","created_at":"2024-05-01T08:30:00Z"})" + "\n";
}

// The relative path of a record's file: "people/<id>.md", "profile/profile.md", ...
inline std::string record_path(EntityType kind, std::string_view id) {
  std::string folder(entity_type_folder(kind));
  if (kind == EntityType::Profile) return folder + "/profile.md";
  return folder + "/" + std::string(id) + "." + std::string(entity_type_extension(kind));
}

inline EntityDocument record(EntityType kind, std::string_view id, std::string name,
                             uint64_t revision = 1) {
  EntityDocument document;
  document.envelope = envelope(std::string(entity_type_name(kind)), id, revision);
  json::sorted_insert(document.fields, "name", json::Value(std::move(name)));
  return document;
}

class TestWorkspace : public storage_test::ScratchRoot {
 public:
  explicit TestWorkspace(std::string_view workspace_id = kWorkspaceA) {
    write("quillory.workspace.json", manifest_text(workspace_id));
  }

  // Writes the record's file in its stored form at `relative` (its own path by default).
  void put(const EntityDocument& document, std::string relative = "") const {
    EntityType kind = entity_type_from_name(document.envelope.type).value();
    if (relative.empty()) relative = record_path(kind, document.envelope.id.to_string());
    auto bytes = encode_entity_file(relative, document);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    write(relative, *bytes);
  }
  void put(EntityType kind, std::string_view id, std::string name) const {
    put(record(kind, id, std::move(name)));
  }

  void put_tombstone(std::string_view kind_name, std::string_view id, std::string name = "") const {
    if (name.empty()) name = std::string(id) + ".json";
    write("system/tombstones/" + std::string(kind_name) + "/" + name,
          R"({"entity_type":")" + std::string(kind_name) + R"(","id":")" + std::string(id) +
              R"(","revision":1,"schema_version":1,"type":"tombstone",)" +
              R"("updated_at":"2024-05-01T08:30:00Z","updated_by":")" +
              std::string(workspace_test::kDevice) + "\"}\n");
  }
};

inline QueuedWorkspaceOperation write_person(std::string_view id, std::string name,
                                             WritePrecondition precondition,
                                             uint64_t revision = 1) {
  WriteEntityOperation op;
  op.kind = EntityType::Person;
  op.mutation = workspace_test::setting(envelope("person", id, revision),
                                        {{"name", json::Value(std::move(name))}});
  op.precondition = std::move(precondition);
  return op;
}
inline QueuedWorkspaceOperation create_person(std::string_view id, std::string name) {
  return write_person(id, std::move(name), WritePrecondition::absent());
}
// The next revision of a record whose file has the version `current`.
inline QueuedWorkspaceOperation update_person(std::string_view id, std::string name,
                                              const EntityVersion& current) {
  return write_person(id, std::move(name), WritePrecondition::matches(current),
                      current.revision + 1);
}
inline QueuedWorkspaceOperation delete_person(std::string_view id) {
  WriteTombstoneOperation op;
  op.kind = EntityType::Person;
  op.entity_id = uuid(id);
  op.revision = 1;
  op.updated_at = workspace_test::at("2024-05-02T08:30:00Z");
  op.updated_by = uuid(workspace_test::kDevice);
  op.precondition = WritePrecondition::absent();
  return op;
}

// An archive record whose stored_path names `stored_path`.
inline EntityDocument archive_record(std::string_view id, std::string_view stored_path) {
  EntityDocument document = record(EntityType::Archive, id, "archive");
  json::sorted_insert(document.fields, "stored_path", json::Value(std::string(stored_path)));
  return document;
}
// The delete of an archive whose file `file` (its name in the attachments folder) goes
// with it.
inline QueuedWorkspaceOperation delete_archive_with_file(std::string_view id,
                                                         std::string_view file) {
  auto op = std::get<WriteTombstoneOperation>(delete_person(id));
  op.kind = EntityType::Archive;
  op.remove_attachment = uuid(file);
  return op;
}

// "type/id" of every record, in snapshot order.
inline std::vector<std::string> record_keys(const WorkspaceSnapshot& snapshot) {
  std::vector<std::string> keys;
  for (const DocumentRef& document : snapshot.documents) {
    keys.push_back(document->envelope.type + "/" + document->envelope.id.to_string());
  }
  return keys;
}

// The snapshot kept between reads holds what a fresh scan of the same folder finds, and its
// id index names every record.
inline void expect_same_snapshot(const WorkspaceSnapshot& kept, const WorkspaceSnapshot& fresh,
                                 const std::string& step) {
  ASSERT_EQ(record_keys(kept), record_keys(fresh)) << step;
  for (size_t i = 0; i < kept.documents.size(); ++i) {
    EXPECT_EQ(*kept.documents[i], *fresh.documents[i]) << step;
  }
  EXPECT_EQ(kept.issues, fresh.issues) << step;
  EXPECT_EQ(kept.status, fresh.status) << step;
  EXPECT_EQ(kept.by_id.size(), kept.documents.size()) << step;
  for (const DocumentRef& document : kept.documents) {
    EXPECT_EQ(kept.find(document->envelope.id), document.get()) << step;
  }
}

// A random version 4 id from the test's own generator, so a seed replays the same run.
inline std::string random_id(std::mt19937_64& random) {
  std::array<uint8_t, 16> bytes{};
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
  return Uuid{bytes}.to_string();
}

inline std::string key(EntityType kind, std::string_view id) {
  return std::string(entity_type_name(kind)) + "/" + std::string(id);
}

// The name field of the record with this id, or "" when the snapshot lacks it.
inline std::string name_of(const WorkspaceSnapshot& snapshot, std::string_view id) {
  const EntityDocument* document = snapshot.find(uuid(id));
  if (document == nullptr) return "";
  const json::Value* name = json::sorted_find(document->fields, "name");
  return name && name->is_string() ? name->as_string() : "?";
}

// The operation ids of the service's queued writes, in queue order.
inline std::vector<std::string> pending_ids(WorkspaceService& service) {
  auto rows = service.list_pending_operations();
  EXPECT_TRUE(rows.ok()) << rows.error().message;
  std::vector<std::string> ids;
  if (rows.ok()) {
    for (const PendingOperationRow& row : *rows) ids.push_back(row.operation_id);
  }
  return ids;
}

// A service whose connect and reads wait for the watcher as long as a busy machine may need:
// what a read looks at then follows from what changed, not from how soon the watcher took
// the events in. Only a broken watcher makes them wait that long.
inline WorkspaceServiceOptions patient_options() {
  WorkspaceServiceOptions options;
  options.journal_patience = std::chrono::minutes(1);
  return options;
}

// Takes the watcher's batches until every path in `paths` was reported. The watcher looks at
// what changed (through the service's file system) before it reports it: once reported,
// nothing it owes those changes can still reach a count of the file system's calls.
inline ::testing::AssertionResult await_reported(ChangeReceiver& receiver, std::set<std::string> paths) {
  while (!paths.empty()) {
    auto batch = receiver.receive_for(std::chrono::minutes(1));
    if (!batch.ok()) return ::testing::AssertionFailure() << "never reported: " << *paths.begin();
    for (const WorkspaceChange& change : *batch) paths.erase(change.path);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quillory::service_test
