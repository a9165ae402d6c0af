// Random sequences of commands against a small model of what the workspace must hold.
// Creates, updates and deletes of every kind go through the dispatcher as the page sends
// them, between edits and deletes of files by another program and spells in which the
// folder cannot be reached. After every step the read commands of the kind touched must
// agree with the model (all kinds now and then); at the end every file reads, the queue is
// empty, and every record the model holds is on disk at the revision its writes imply: a
// queued write replayed twice, or lost, shows there.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_fixture.h"
#include "app/command_table.h"
#include "dispatch/dispatcher.h"
#include "json/reader.h"
#include "json/writer.h"
#include "records/numeric_id.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"
#include "storage/fault_file_system.h"
#include "storage/no_flush_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

using command_fixture::record_file;

constexpr int kSteps = 1200;
// Every this many steps all kinds are read back, not only the one just touched.
constexpr int kFullCheckEvery = 100;
constexpr size_t kMaxPerKind = 8;

struct Kind {
  EntityType type;
  std::string_view create;
  std::string_view update;  // empty: no update command
  std::string_view remove;
  std::string_view get;     // empty: no single read
  std::string_view list;
  std::string_view list_args;
  std::string_view key;  // the field the model follows
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {EntityType::Person, "create_person", "update_person", "delete_person", "get_person",
       "list_persons", R"({"query":{"limit":1000}})", "name"},
      {EntityType::Organization, "create_organization", "update_organization",
       "delete_organization", "get_organization", "list_organizations",
       R"({"query":{"limit":1000}})", "name"},
      {EntityType::Tag, "create_tag", "update_tag", "delete_tag", "", "list_tags",
       R"({"query":{"limit":1000}})", "name"},
      {EntityType::RelationshipType, "create_relationship_type", "update_relationship_type",
       "delete_relationship_type", "", "list_relationship_types", R"({"query":{"limit":1000}})",
       "name"},
      {EntityType::Project, "create_project", "update_project", "delete_project", "get_project",
       "list_projects", R"({"query":{"limit":1000}})", "name"},
      {EntityType::Interaction, "create_interaction", "update_interaction", "delete_interaction",
       "", "list_interactions", R"({"query":{"limit":1000}})", "title"},
      {EntityType::Reminder, "create_reminder", "update_reminder", "delete_reminder", "",
       "list_reminders", R"({"query":{}})", "title"},
      {EntityType::Relationship, "create_relationship", "update_relationship",
       "delete_relationship", "", "list_relationships", "{}", "notes"},
      {EntityType::Archive, "create_text_archive", "", "delete_archive", "get_archive",
       "list_archives", R"({"query":{"limit":1000}})", "title"},
  };
  return all;
}

// A record as the model knows it, under the number the page names it by.
struct Record {
  std::string value;  // of the kind's key field
  uint64_t revision = 1;
  // The people a relationship or an archive names; a person is deleted only once no
  // record names them.
  int64_t person_a = 0, person_b = 0;
  // A write to it waited in the queue: queued writes of one record may reach the folder
  // as one, so its revision may stay below the count of writes, never above it.
  bool queued = false;
};

struct Answer {
  bool resolved = false;
  json::Value value;
  std::string text;
};

std::string json_text(std::string_view text) {
  std::string out;
  json::write_string(text, out);
  return out;
}

class CommandSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(state.workspace().connect_workspace(ws.path()).ok());
  }

  Answer call(std::string_view name, const std::string& args) {
    std::optional<InvokeAnswer> answer =
        run_command(command_table(), name, ArgumentsText{args}, &state);
    EXPECT_TRUE(answer.has_value()) << name;
    Answer out;
    if (!answer) return out;
    out.resolved = answer->is_resolved();
    out.text = answer->json;
    auto parsed = json::parse_json_value(answer->json);
    EXPECT_TRUE(parsed.ok()) << name << " answered " << answer->json;
    if (parsed.ok()) out.value = std::move(parsed).value();
    return out;
  }

  // A fresh value for a key field: never repeated, with characters the file formats must
  // quote or escape.
  std::string fresh_value() {
    static constexpr std::string_view kPieces[] = {"a", "Z", "é", "李", "\"", "\\", ":", "#",
                                                   "- ", "'", "{", "7", "\t", "…"};
    std::string out = "v" + std::to_string(++counter);
    for (int i = 0, n = static_cast<int>(rng() % 4); i < n; ++i) out += kPieces[rng() % std::size(kPieces)];
    return out + "z";
  }

  std::map<int64_t, Record>& of(EntityType type) { return model[type]; }

  std::optional<int64_t> any_id(EntityType type) {
    auto& records = of(type);
    if (records.empty()) return std::nullopt;
    auto it = records.begin();
    std::advance(it, static_cast<long>(rng() % records.size()));
    return it->first;
  }
  static std::string n(int64_t id) { return std::to_string(id); }

  bool person_in_use(int64_t person) {
    for (EntityType type : {EntityType::Relationship, EntityType::Archive}) {
      for (auto& [id, record] : of(type)) {
        if (record.person_a == person || record.person_b == person) return true;
      }
    }
    return false;
  }

  // The create payload of a kind, or none when what it must name is missing.
  std::optional<std::string> create_payload(const Kind& kind, const std::string& value,
                                            Record& record) {
    const std::string v = json_text(value);
    switch (kind.type) {
      case EntityType::Project:
        return R"({"name":)" + v + R"(,"status":"active","priority":2})";
      case EntityType::Interaction:
        return R"({"title":)" + v + R"(,"interaction_type":"call","occurred_at":"2026-12-01T10:00:00Z"})";
      case EntityType::Reminder:
        return R"({"title":)" + v + R"(,"reminder_type":"跟进","due_at":"2026-12-20"})";
      case EntityType::Relationship: {
        auto a = any_id(EntityType::Person), b = any_id(EntityType::Person);
        if (!a || !b || *a == *b) return std::nullopt;
        record.person_a = *a;
        record.person_b = *b;
        return R"({"source_person_id":)" + n(*a) + R"(,"target_person_id":)" + n(*b) +
               R"(,"relation_type":"朋友","notes":)" + v + "}";
      }
      case EntityType::Archive: {
        auto a = any_id(EntityType::Person);
        if (!a) return std::nullopt;
        record.person_a = *a;
        return R"({"person_id":)" + n(*a) + R"(,"title":)" + v + R"(,"content_text":"x"})";
      }
      default:
        return R"({"name":)" + v + "}";
    }
  }
  std::string update_payload(const Kind& kind, const Record& record, const std::string& value) {
    const std::string v = json_text(value);
    switch (kind.type) {
      case EntityType::Project:
        return R"({"name":)" + v + R"(,"status":"active","priority":2})";
      case EntityType::Interaction:
        return R"({"title":)" + v + R"(,"interaction_type":"call","occurred_at":"2026-12-01T10:00:00Z"})";
      case EntityType::Reminder:
        return R"({"title":)" + v + R"(,"reminder_type":"跟进","due_at":"2026-12-20"})";
      case EntityType::Relationship:
        return R"({"source_person_id":)" + n(record.person_a) + R"(,"target_person_id":)" +
               n(record.person_b) + R"(,"relation_type":"朋友","notes":)" + v + "}";
      default:
        return R"({"name":)" + v + "}";
    }
  }

  // A write was answered: resolved writes hold for the model whether they reached the
  // folder or wait in the queue; while the folder cannot be reached a write may also be
  // refused as unavailable, and nothing changes then.
  bool accepted(const Answer& answer, std::string_view what) {
    last_write_queued = false;
    if (answer.resolved) {
      const json::Value* persistence = answer.value.find("persistence");
      EXPECT_TRUE(persistence && persistence->is_string()) << what << ": " << answer.text;
      if (persistence && persistence->is_string() && persistence->as_string() == "pending_workspace") {
        // Behind writes still queued a new one waits its turn.
        EXPECT_TRUE(unreachable || queue_unreplayed) << what << " was queued while the folder was there";
        ++queued_writes;
        last_write_queued = true;
      }
      return true;
    }
    EXPECT_TRUE(unreachable) << what << " refused: " << answer.text;
    const json::Value* code = answer.value.find("code");
    EXPECT_TRUE(code && code->is_string() && code->as_string() == "workspace_unavailable")
        << what << " refused: " << answer.text;
    return false;
  }

  void create(const Kind& kind) {
    if (of(kind.type).size() >= kMaxPerKind) return;
    Record record;
    record.value = fresh_value();
    std::optional<std::string> payload = create_payload(kind, record.value, record);
    if (!payload) return;
    Answer answer = call(kind.create, R"({"payload":)" + *payload + "}");
    if (!accepted(answer, kind.create)) return;
    const json::Value* data = answer.value.find("data");
    const json::Value* id = data ? data->find("id") : nullptr;
    ASSERT_TRUE(id && id->is_number()) << kind.create << ": " << answer.text;
    record.queued = last_write_queued;
    of(kind.type)[std::stoll(id->number_text())] = record;
  }

  void update(const Kind& kind) {
    if (kind.update.empty()) return;
    auto id = any_id(kind.type);
    if (!id) return;
    Record& record = of(kind.type)[*id];
    const std::string value = fresh_value();
    Answer answer = call(kind.update, R"({"id":)" + n(*id) + R"(,"payload":)" +
                                          update_payload(kind, record, value) + "}");
    if (!accepted(answer, kind.update)) return;
    record.value = value;
    ++record.revision;
    record.queued = record.queued || last_write_queued;
  }

  void remove(const Kind& kind) {
    auto id = any_id(kind.type);
    if (!id) return;
    if (kind.type == EntityType::Person && person_in_use(*id)) return;
    Answer answer = call(kind.remove, R"({"id":)" + n(*id) + "}");
    if (!accepted(answer, kind.remove)) return;
    of(kind.type).erase(*id);
  }

  void update_profile() {
    const std::string value = fresh_value();
    Answer answer = call("update_owner_profile", R"({"payload":{"name":)" + json_text(value) + "}}");
    if (!accepted(answer, "update_owner_profile")) return;
    profile_name = value;
  }

  // The UUID of the record's file; none when there is no file.
  std::optional<std::string> uuid_of(EntityType type, int64_t number) {
    const std::string folder = std::string(entity_type_folder(type));
    if (!ws.exists(folder)) return std::nullopt;
    for (const std::string& name : ws.names(folder)) {
      const size_t dot = name.find('.');
      auto uuid = Uuid::parse(name.substr(0, dot));
      if (uuid.ok() && numeric_id(uuid.value()) == number) return name.substr(0, dot);
    }
    return std::nullopt;
  }

  // Another program edits the key field of a record's file, or deletes the file.
  void outside_change(bool remove_file) {
    std::vector<EntityType> types;
    for (auto& [type, records] : model) {
      if (!records.empty()) types.push_back(type);
    }
    if (types.empty()) return;
    const EntityType type = types[rng() % types.size()];
    auto id = any_id(type);
    if (!id) return;
    if (remove_file && type == EntityType::Person && person_in_use(*id)) return;
    const Kind* kind = nullptr;
    for (const Kind& k : kinds()) kind = k.type == type ? &k : kind;
    std::optional<std::string> uuid = uuid_of(type, *id);
    ASSERT_TRUE(uuid) << entity_type_name(type) << " " << *id << " has no file";
    const std::string relative = record_file(type, *uuid);
    if (remove_file) {
      ASSERT_EQ(::unlink((ws.path() + "/" + relative).c_str()), 0) << relative;
      of(type).erase(*id);
      return;
    }
    auto stored = read_entity_file(ws.path(), relative);
    ASSERT_TRUE(stored.ok()) << relative;
    Record& record = of(type)[*id];
    record.value = fresh_value();
    record.revision = stored->document.envelope.revision + 1;
    EntityDocument document = stored->document;
    document.envelope.revision = record.revision;
    json::sorted_insert(document.fields, std::string(kind->key), json::Value(record.value));
    auto bytes = encode_entity_file(relative, document);
    ASSERT_TRUE(bytes.ok());
    ws.write(relative, *bytes);
  }

  void go_unreachable() {
    unreachable = true;
    for (size_t op = 0; op < kFsOpCount; ++op) {
      fs->fail_always(static_cast<FsOp>(op), ENOENT, path_contains(ws.path()));
    }
  }
  // The folder is back; the queue is replayed now, or left for a later step, so that
  // reads and writes also meet a queue that waits while the folder is there.
  void come_back(bool replay) {
    fs->clear_faults();
    unreachable = false;
    queue_unreplayed = true;
    if (replay) retry();
  }
  void retry() {
    Answer retried = call("retry_pending_operations", "{}");
    ASSERT_TRUE(retried.resolved) << retried.text;
    queue_unreplayed = false;
  }

  // The kind's read commands against the model.
  void check_kind(const Kind& kind) {
    Answer listed = call(kind.list, std::string(kind.list_args));
    if (unreachable && !listed.resolved) return;
    ASSERT_TRUE(listed.resolved) << kind.list << ": " << listed.text;
    const json::Value* items = listed.value.find("items");
    ASSERT_TRUE(items && items->is_array()) << listed.text;
    std::map<std::string, std::string> seen;
    for (const json::Value& item : items->as_array()) {
      const json::Value* id = item.find("id");
      const json::Value* value = item.find(kind.key);
      ASSERT_TRUE(id && id->is_number()) << json::to_compact(item);
      seen[id->number_text()] = value && value->is_string() ? value->as_string() : "(none)";
    }
    std::map<std::string, std::string> expected;
    for (auto& [id, record] : of(kind.type)) expected[n(id)] = record.value;
    ASSERT_EQ(seen, expected) << kind.list << " at step " << step;
    if (kind.get.empty() || expected.empty()) return;
    auto id = any_id(kind.type);
    Answer got = call(kind.get, R"({"id":)" + n(*id) + "}");
    ASSERT_TRUE(got.resolved) << kind.get << ": " << got.text;
    const json::Value* value = got.value.find(kind.key);
    ASSERT_TRUE(value && value->is_string()) << got.text;
    EXPECT_EQ(value->as_string(), of(kind.type)[*id].value) << kind.get << " at step " << step;
  }
  void check_profile() {
    if (!profile_name) return;
    Answer got = call("get_owner_profile", "{}");
    if (unreachable && !got.resolved) return;
    ASSERT_TRUE(got.resolved) << got.text;
    const json::Value* name = got.value.find("name");
    ASSERT_TRUE(name && name->is_string()) << got.text;
    EXPECT_EQ(name->as_string(), *profile_name) << "step " << step;
  }
  void check_all() {
    for (const Kind& kind : kinds()) {
      check_kind(kind);
      if (HasFatalFailure()) return;
    }
    check_profile();
  }

  // At the end: the queue is empty, every file reads, and each record is on disk at the
  // revision its writes imply.
  void check_files() {
    Answer pending = call("get_pending_operations", "{}");
    ASSERT_TRUE(pending.resolved) << pending.text;
    ASSERT_TRUE(pending.value.is_array()) << pending.text;
    EXPECT_TRUE(pending.value.as_array().empty()) << pending.text;
    NoFlushFileSystem plain;
    EXPECT_EQ(command_fixture::unreadable_files(plain, ws.path()), std::vector<std::string>{});
    for (auto& [type, records] : model) {
      for (auto& [id, record] : records) {
        std::optional<std::string> uuid = uuid_of(type, id);
        ASSERT_TRUE(uuid) << entity_type_name(type) << " " << id << " has no file";
        auto stored = read_entity_file(ws.path(), record_file(type, *uuid));
        ASSERT_TRUE(stored.ok()) << *uuid;
        if (record.queued) {
          EXPECT_LE(stored->document.envelope.revision, record.revision)
              << entity_type_name(type) << " " << *uuid;
        } else {
          EXPECT_EQ(stored->document.envelope.revision, record.revision)
              << entity_type_name(type) << " " << *uuid;
        }
      }
    }
  }

  service_test::TestWorkspace ws;
  NoFlushFileSystem disk;
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(disk);
  AppState state{std::string(command_fixture::kDevice), fs, WorkspaceServiceOptions{.watch = false}};
  std::mt19937 rng;
  std::map<EntityType, std::map<int64_t, Record>> model;
  std::optional<std::string> profile_name;
  bool unreachable = false;
  bool queue_unreplayed = false;
  bool last_write_queued = false;
  int unreachable_until = 0;
  int step = 0;
  int counter = 0;
  int queued_writes = 0;
};

TEST_F(CommandSequence, ReadsAgreeWithTheModelThroughOutsideChangesAndOutages) {
  // A failure names its seed; QUILLORY_SEQUENCE_SEED runs that sequence again.
  const char* chosen = std::getenv("QUILLORY_SEQUENCE_SEED");
  const unsigned seed = chosen ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10))
                               : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  rng.seed(seed);
  int outages = 0;
  for (step = 0; step < kSteps; ++step) {
    const Kind& kind = kinds()[rng() % kinds().size()];
    const unsigned roll = rng() % 100;
    if (unreachable && step >= unreachable_until) {
      come_back(rng() % 2 == 0);
      ++outages;
    }
    if (roll < 40) {
      create(kind);
    } else if (roll < 65) {
      update(kind);
    } else if (roll < 80) {
      remove(kind);
    } else if (roll < 84) {
      update_profile();
    } else if (roll < 86 && queue_unreplayed && !unreachable) {
      retry();
    } else if (roll < 91 && !unreachable && !queue_unreplayed) {
      outside_change(false);
    } else if (roll < 95 && !unreachable && !queue_unreplayed) {
      outside_change(true);
    } else if (roll < 97 && !unreachable) {
      go_unreachable();
      unreachable_until = step + 1 + static_cast<int>(rng() % 30);
    }
    if (HasFatalFailure()) return;
    if (step % kFullCheckEvery == 0) {
      check_all();
    } else {
      check_kind(kind);
    }
    if (HasFatalFailure() || HasFailure()) return;
  }
  if (unreachable) come_back(true);
  if (queue_unreplayed) retry();
  check_all();
  check_files();
  // The run must have met the folder gone and writes queued, or it proves little.
  EXPECT_GT(outages, 0);
  EXPECT_GT(queued_writes, 0);
}

}  // namespace
}  // namespace quillory
