// Queued writes that cannot land: another computer changed or deleted the record meanwhile,
// another program damaged its tombstone or put a folder where its file goes, or the row
// itself cannot be read. Such a row holds its own record alone: every other record's queued
// writes still reach the folder, at the next start as at every retry.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cache/test_support.h"
#include "storage/fault_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"
#include "workspace/tombstones.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;
using storage_test::ScratchRoot;

class HeldWritesTest : public ::testing::Test {
 protected:
  std::string cache_file() const { return data.at("cache/workspace-cache.sqlite3"); }

  // The program starts (again): a service of its own on the same folder and cache file.
  std::unique_ptr<WorkspaceService> start(ConnectedWorkspace* connected = nullptr) {
    auto service = std::make_unique<WorkspaceService>(fs, WorkspaceServiceOptions{.watch = false});
    Result<ConnectedWorkspace> made = service->connect_workspace(ws.path(), cache_file());
    EXPECT_TRUE(made.ok()) << made.error().message;
    if (connected != nullptr && made.ok()) *connected = std::move(made).value();
    return service;
  }
  // Writes while the folder refuses every new file; answers the queued operation's id.
  std::string queue(WorkspaceService& service, QueuedWorkspaceOperation operation) {
    fs->fail_always(FsOp::WriteNewFile, ENOSPC);
    Result<WorkspaceWriteResult> result = service.apply_workspace_mutation(std::move(operation));
    fs->clear_faults();
    EXPECT_TRUE(result.ok() && result->is_queued()) << (result.ok() ? "" : result.error().message);
    if (!result.ok() || !result->is_queued()) return "";
    return std::get<WorkspaceWriteResult::Queued>(result->value).operation_id;
  }
  std::string name_in_folder(std::string_view id) {
    Result<StoredEntity> stored = read_entity_file(ws.path(), record_path(EntityType::Person, id));
    if (!stored.ok()) return "(" + stored.error().message + ")";
    const json::Value* name = json::sorted_find(stored->document.fields, "name");
    return name && name->is_string() ? name->as_string() : "?";
  }
  EntityVersion version_of(std::string_view id) {
    return read_entity_file(ws.path(), record_path(EntityType::Person, id))->version;
  }
  // Puts the archive kAcme with its file `file` into the folder; answers the archive's
  // retitling, as the next revision of its file.
  QueuedWorkspaceOperation archive_and_its_retitling(const std::string& file) {
    ws.write("attachments/" + file, "private");
    ws.put(archive_record(kAcme, "attachments/" + file));
    WriteEntityOperation retitle;
    retitle.kind = EntityType::Archive;
    retitle.mutation = workspace_test::setting(envelope("archive", kAcme, 2),
                                               {{"title", json::Value("Renamed here")}});
    retitle.precondition = WritePrecondition::matches(
        read_entity_file(ws.path(), record_path(EntityType::Archive, kAcme))->version);
    return retitle;
  }
  // Runs SQL on the cache file behind the service's back, as another program would.
  void on_cache(const std::function<void(WorkspaceCache&)>& work) {
    auto cache = open_cache_file(cache_file());
    ASSERT_TRUE(cache.ok()) << cache.error().message;
    work(*cache);
  }

  TestWorkspace ws;
  ScratchRoot data;
  std::shared_ptr<RealFileSystem> real = std::make_shared<RealFileSystem>();
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(*real);
};

// A kind of queued write of Bob that cannot land once another program has been at the
// folder while this one was stopped.
struct CannotLand {
  std::string name;
  // Queues Bob's write through `queue`, or puts its row into the cache by hand.
  std::function<std::string(HeldWritesTest&, WorkspaceService&)> queue_bob;
  // What another program does to the folder meanwhile.
  std::function<void(TestWorkspace&)> meanwhile;
  // Why the row is held.
  ErrorCode code;
  friend void PrintTo(const CannotLand& c, std::ostream* out) { *out << c.name; }
};

class CannotLandTest : public HeldWritesTest, public ::testing::WithParamInterface<CannotLand> {
 public:
  std::string queue_write(WorkspaceService& service, QueuedWorkspaceOperation operation) {
    return queue(service, std::move(operation));
  }
  EntityVersion bob_version() { return version_of(kBob); }
  void put_row(std::string_view id, std::string_view json) {
    on_cache([&](WorkspaceCache& cache) {
      cache_test::insert_raw_row(cache, kWorkspaceA, id, kBob, "2000-01-01T00:00:00+00:00", json);
    });
  }
};

// Ada's rename and Bob's write are queued while the folder takes no new file; the program
// stops; another program makes Bob's write impossible; the program starts again. Ada's
// rename reaches her file at that start, and Bob's row stays queued at every retry, which
// answers without an error.
TEST_P(CannotLandTest, HoldsOnlyItsOwnRecord) {
  const CannotLand& c = GetParam();
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Person, kBob, "Bob");
  std::string bob;
  std::string ada;
  {
    std::unique_ptr<WorkspaceService> first = start();
    bob = c.queue_bob(*this, *first);
    ada = queue(*first, update_person(kAda, "Ada Lovelace", version_of(kAda)));
    ASSERT_FALSE(bob.empty());
    ASSERT_FALSE(ada.empty());
  }
  c.meanwhile(ws);

  ConnectedWorkspace connected;
  std::unique_ptr<WorkspaceService> again = start(&connected);
  EXPECT_EQ(name_in_folder(kAda), "Ada Lovelace");
  EXPECT_TRUE(connected.replayed.has_value()) << "the start replayed nothing";
  if (connected.replayed) {
    EXPECT_EQ(connected.replayed->committed, std::vector<std::string>{ada});
    EXPECT_EQ(connected.replayed->still_pending, std::vector<std::string>{bob});
  }
  EXPECT_EQ(pending_ids(*again), std::vector<std::string>{bob});

  Result<RetryReport> retry = again->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  EXPECT_TRUE(retry->committed.empty());
  EXPECT_EQ(retry->still_pending, std::vector<std::string>{bob});
  EXPECT_EQ(retry->held, std::vector<std::string>{bob});
  EXPECT_FALSE(retry->holds_changed);

  // Why it is held is kept beside it: the next start knows it before any replay.
  again.reset();
  auto cache = open_cache_file(cache_file());
  ASSERT_TRUE(cache.ok());
  auto rows = select_pending_operations(*cache, uuid(kWorkspaceA));
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].operation_id, bob);
  ASSERT_TRUE((*rows)[0].hold.has_value());
  EXPECT_EQ((*rows)[0].hold->code, c.code) << (*rows)[0].hold->message;
  EXPECT_FALSE((*rows)[0].hold->message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CannotLandTest,
    ::testing::Values(
        CannotLand{"renamed on another computer",
                   [](HeldWritesTest& t, WorkspaceService& s) {
                     auto& self = static_cast<CannotLandTest&>(t);
                     return self.queue_write(s, update_person(kBob, "Bob here", self.bob_version()));
                   },
                   [](TestWorkspace& ws) { ws.put(record(EntityType::Person, kBob, "Bob there", 2)); },
                   ErrorCode::Conflict},
        CannotLand{"deleted on both computers",
                   [](HeldWritesTest& t, WorkspaceService& s) {
                     return static_cast<CannotLandTest&>(t).queue_write(s, delete_person(kBob));
                   },
                   [](TestWorkspace& ws) { ws.put_tombstone("person", kBob); }, ErrorCode::Conflict},
        CannotLand{"its tombstone damaged by another program",
                   [](HeldWritesTest& t, WorkspaceService& s) {
                     return static_cast<CannotLandTest&>(t).queue_write(s, delete_person(kBob));
                   },
                   [](TestWorkspace& ws) {
                     ws.write("system/tombstones/person/" + std::string(kBob) + ".json", "{damaged");
                   },
                   ErrorCode::CorruptData},
        CannotLand{"a folder where its file goes",
                   [](HeldWritesTest& t, WorkspaceService& s) {
                     auto& self = static_cast<CannotLandTest&>(t);
                     return self.queue_write(s, update_person(kBob, "Bob here", self.bob_version()));
                   },
                   [](TestWorkspace& ws) {
                     std::filesystem::remove(ws.at(record_path(EntityType::Person, kBob)));
                     ws.make_dirs(record_path(EntityType::Person, kBob));
                   },
                   ErrorCode::CorruptData},
        CannotLand{"a row that cannot be read",
                   [](HeldWritesTest& t, WorkspaceService&) {
                     static_cast<CannotLandTest&>(t).put_row(
                         "unreadable", R"({"operation":"write_attachment_meta"})");
                     return std::string("unreadable");
                   },
                   [](TestWorkspace&) {}, ErrorCode::CorruptData}),
    [](const ::testing::TestParamInfo<CannotLand>& info) {
      std::string name;
      for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// How a row of Bob that could not be read (a later release's write) stops holding him: it is
// mended, or the person gives it up.
enum class HeldRowEnds : uint8_t { Mended, Discarded };

class WriteBehindHeldRowTest : public HeldWritesTest,
                               public ::testing::WithParamInterface<HeldRowEnds> {};

// A write made while a row of its record cannot be read waits behind that row, built on the
// folder's record. Mended (a later release, a repair), the row lands first, and the write
// behind it lands after it, on what it wrote: both reach the file. Given up, the row takes
// nothing with it, and the write lands on the folder's record. Neither is ever held as a
// conflict: no other writer changed Bob.
TEST_P(WriteBehindHeldRowTest, LandsAfterTheHeldRowOrOnTheFoldersRecord) {
  ws.put(EntityType::Person, kBob, "Bob");
  const EntityVersion v1 = version_of(kBob);
  on_cache([&](WorkspaceCache& cache) {
    cache_test::insert_raw_row(cache, kWorkspaceA, "later", kBob, "2000-01-01T00:00:00+00:00",
                               R"({"operation":"write_entity_from_a_later_release"})");
  });
  std::unique_ptr<WorkspaceService> service = start();
  Result<WorkspaceWriteResult> behind = service->apply_workspace_mutation(
      update_person(kBob, "Bob renamed here", v1));
  ASSERT_TRUE(behind.ok()) << behind.error().message;
  ASSERT_TRUE(behind->is_queued());
  const std::string mine = std::get<WorkspaceWriteResult::Queued>(behind->value).operation_id;
  const std::string ada = queue(*service, create_person(kAda, "Ada"));

  std::vector<std::string> landed;
  if (GetParam() == HeldRowEnds::Mended) {
    // The row is read again: it moves Bob to Paris, on his file as it was.
    WriteEntityOperation later;
    later.kind = EntityType::Person;
    later.mutation = workspace_test::setting(envelope("person", kBob, v1.revision + 1),
                                             {{"city", json::Value("Paris")}});
    later.precondition = WritePrecondition::matches(v1);
    on_cache([&](WorkspaceCache& cache) {
      auto repair = cache.connection().prepare(
          "UPDATE pending_operations SET operation_json = ?1 WHERE operation_id = 'later'");
      ASSERT_TRUE(repair.ok());
      ASSERT_TRUE(repair->bind_text(1, write_queued_operation_json(later)).ok());
      ASSERT_TRUE(repair->run().ok());
    });
    landed = {"later", mine, ada};
  } else {
    ASSERT_TRUE(service->discard_pending_operation("later").ok());
    landed = {mine, ada};
  }
  Result<RetryReport> retry = service->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  EXPECT_EQ(retry->committed, landed);
  EXPECT_TRUE(retry->held.empty());
  EXPECT_TRUE(pending_ids(*service).empty());
  EXPECT_EQ(name_in_folder(kBob), "Bob renamed here");
  Result<StoredEntity> bob = read_entity_file(ws.path(), record_path(EntityType::Person, kBob));
  ASSERT_TRUE(bob.ok()) << bob.error().message;
  const json::Value* city = json::sorted_find(bob->document.fields, "city");
  EXPECT_EQ(city != nullptr, GetParam() == HeldRowEnds::Mended);
  EXPECT_EQ(bob->version.revision, v1.revision + landed.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, WriteBehindHeldRowTest,
                         ::testing::Values(HeldRowEnds::Mended, HeldRowEnds::Discarded),
                         [](const ::testing::TestParamInfo<HeldRowEnds>& info) {
                           return info.param == HeldRowEnds::Mended ? "Mended" : "Discarded";
                         });

// The write behind a held row is moved onto what that row wrote in the cache itself, in the
// same transaction that takes the row out: had the folder gone away right after the held
// row landed, the write would still land on the next replay rather than be held.
TEST_F(HeldWritesTest, AWriteBehindALandedRowStaysMovedOntoItWhenTheFolderGoesAway) {
  ws.put(EntityType::Person, kBob, "Bob");
  const EntityVersion v1 = version_of(kBob);
  std::unique_ptr<WorkspaceService> service = start();
  const std::string held = queue(*service, update_person(kBob, "Bob here", v1));
  // Bob's file cannot be read for a while: the write is held for that.
  const std::string bob_file = ws.read(record_path(EntityType::Person, kBob));
  ws.write(record_path(EntityType::Person, kBob), "---\nname: [unclosed\n");
  Result<RetryReport> retry = service->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  ASSERT_EQ(retry->held, std::vector<std::string>{held});
  {
    auto rows = service->list_pending_operations();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
    ASSERT_TRUE((*rows)[0].hold.has_value());
    EXPECT_EQ((*rows)[0].hold->code, ErrorCode::CorruptData);
    EXPECT_EQ((*rows)[0].hold->message, kHeldFileUnreadableMessage);
  }
  // The file is mended; a write made now waits behind the held one, on the file as it is.
  ws.write(record_path(EntityType::Person, kBob), bob_file);
  Result<WorkspaceWriteResult> behind =
      service->apply_workspace_mutation(update_person(kBob, "Bob again", version_of(kBob)));
  ASSERT_TRUE(behind.ok()) << behind.error().message;
  ASSERT_TRUE(behind->is_queued());
  const std::string mine = std::get<WorkspaceWriteResult::Queued>(behind->value).operation_id;

  // The held write lands; the folder takes no new file once it has.
  fs->fail_always(FsOp::WriteNewFile, ENOSPC, [&, calls = 0](const std::string&) mutable {
    return ++calls > 1;
  });
  retry = service->retry_queued_writes();
  fs->clear_faults();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  EXPECT_EQ(retry->committed, std::vector<std::string>{held});
  EXPECT_EQ(retry->still_pending, std::vector<std::string>{mine});
  EXPECT_TRUE(retry->held.empty());
  EXPECT_EQ(name_in_folder(kBob), "Bob here");

  // The next start: the write lands after it.
  service.reset();
  ConnectedWorkspace connected;
  service = start(&connected);
  ASSERT_TRUE(connected.replayed.has_value());
  EXPECT_EQ(connected.replayed->committed, std::vector<std::string>{mine});
  EXPECT_EQ(name_in_folder(kBob), "Bob again");
  EXPECT_TRUE(pending_ids(*service).empty());
}

// A held record takes its later writes behind the held one, built on the folder's record
// and answered as waiting behind it; other records' writes go straight to the folder. The
// beat leaves a held row alone: it is tried again once the folder changed. When it lands
// then, the write behind it, made on the record as it was, meets a conflict and is held in
// its turn, never dropped.
TEST_F(HeldWritesTest, AHeldRowIsTriedAgainOnlyWhenTheFolderChanges) {
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Person, kBob, "Bob");
  const std::string bob_file = ws.read(record_path(EntityType::Person, kBob));
  const EntityVersion v1 = version_of(kBob);
  std::unique_ptr<WorkspaceService> service = start();
  const std::string held = queue(*service, update_person(kBob, "Bob here", v1));
  ws.put(record(EntityType::Person, kBob, "Bob there", 2));
  Result<RetryReport> retry = service->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  ASSERT_EQ(retry->held, std::vector<std::string>{held});
  EXPECT_TRUE(retry->holds_changed);

  Result<WorkspaceWriteResult> behind =
      service->apply_workspace_mutation(update_person(kBob, "Bob again", version_of(kBob)));
  ASSERT_TRUE(behind.ok()) << behind.error().message;
  ASSERT_TRUE(behind->is_queued());
  const auto& queued = std::get<WorkspaceWriteResult::Queued>(behind->value);
  EXPECT_TRUE(queued.behind_held);
  Result<WorkspaceWriteResult> other =
      service->apply_workspace_mutation(update_person(kAda, "Ada Lovelace", version_of(kAda)));
  ASSERT_TRUE(other.ok()) << other.error().message;
  EXPECT_FALSE(other->is_queued());
  EXPECT_EQ(pending_ids(*service), (std::vector<std::string>{held, queued.operation_id}));

  // Nothing waits for the folder: the beat does not touch it.
  Result<bool> waiting = service->has_waiting_writes();
  ASSERT_TRUE(waiting.ok());
  EXPECT_FALSE(*waiting);
  auto all_calls = [&] {
    size_t calls = 0;
    for (size_t op = 0; op < kFsOpCount; ++op) calls += fs->calls(static_cast<FsOp>(op));
    return calls;
  };
  const size_t before = all_calls();
  Result<std::optional<RetryReport>> beat = service->retry_if_pending();
  ASSERT_TRUE(beat.ok()) << beat.error().message;
  EXPECT_FALSE(beat->has_value());
  EXPECT_EQ(all_calls(), before);

  // The folder changed, but not so the held row can land: tried, still held, nothing told.
  beat = service->retry_if_pending(true);
  ASSERT_TRUE(beat.ok()) << beat.error().message;
  EXPECT_FALSE(beat->has_value());

  // Bob's file is back as the held write expects it: that write lands, and the one behind
  // it, made on "Bob there", is held in its turn.
  ws.write(record_path(EntityType::Person, kBob), bob_file);
  beat = service->retry_if_pending(true);
  ASSERT_TRUE(beat.ok()) << beat.error().message;
  ASSERT_TRUE(beat->has_value());
  EXPECT_EQ((*beat)->committed, std::vector<std::string>{held});
  EXPECT_EQ((*beat)->held, std::vector<std::string>{queued.operation_id});
  EXPECT_TRUE((*beat)->holds_changed);
  EXPECT_EQ(name_in_folder(kBob), "Bob here");
  EXPECT_EQ(pending_ids(*service), std::vector<std::string>{queued.operation_id});
}

// Another program remade the queue's table without its NOT NULL constraints and left a row
// without its entity columns.
void remake_table_without_constraints(WorkspaceCache& cache) {
  cache_test::exec(cache,
                   "ALTER TABLE pending_operations RENAME TO kept;"
                   "CREATE TABLE pending_operations ( operation_id TEXT PRIMARY KEY,"
                   " entity_type TEXT, entity_id TEXT, expected_revision INTEGER,"
                   " operation_json TEXT, created_at TEXT, workspace_id TEXT );"
                   "INSERT INTO pending_operations SELECT operation_id, entity_type, entity_id,"
                   " expected_revision, operation_json, created_at, workspace_id FROM kept;"
                   "DROP TABLE kept;");
}

void insert_row_without_record(WorkspaceCache& cache, std::string_view id, std::string_view json) {
  auto insert = cache.connection().prepare(
      "INSERT INTO pending_operations(operation_id, entity_type, entity_id, expected_revision,"
      " operation_json, created_at, workspace_id) VALUES(?1, NULL, NULL, NULL, ?2,"
      " '2000-01-01T00:00:00+00:00', ?3)");
  ASSERT_TRUE(insert.ok()) << insert.error().message;
  ASSERT_TRUE(insert->bind_text(1, id).ok());
  ASSERT_TRUE(insert->bind_text(2, json).ok());
  ASSERT_TRUE(insert->bind_text(3, kWorkspaceA).ok());
  Status s = insert->run();
  ASSERT_TRUE(s.ok()) << s.error().message;
}

// A row whose entity columns are NULL is matched to the record its operation names: that
// record's later writes wait behind it, at the replay and when they are made.
TEST_F(HeldWritesTest, ARowWithoutEntityColumnsHoldsTheRecordItsOperationNames) {
  ws.put(EntityType::Person, kBob, "Bob");
  const EntityVersion v1 = version_of(kBob);
  on_cache([&](WorkspaceCache& cache) {
    remake_table_without_constraints(cache);
    insert_row_without_record(cache, "nameless",
                              write_queued_operation_json(update_person(kBob, "Bob first", v1)));
  });
  std::unique_ptr<WorkspaceService> service = start();
  Result<WorkspaceWriteResult> later =
      service->apply_workspace_mutation(update_person(kBob, "Bob second", v1));
  ASSERT_TRUE(later.ok()) << later.error().message;
  EXPECT_TRUE(later->is_queued()) << "the later write went past the row before it";
  EXPECT_EQ(name_in_folder(kBob), "Bob");
  Result<RetryReport> retry = service->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  EXPECT_TRUE(retry->committed.empty());
  EXPECT_EQ(name_in_folder(kBob), "Bob");
}

// One whose operation cannot be read either holds nothing but itself.
TEST_F(HeldWritesTest, ARowWithoutEntityColumnsOrAReadableOperationHoldsOnlyItself) {
  ws.put(EntityType::Person, kBob, "Bob");
  on_cache([&](WorkspaceCache& cache) {
    remake_table_without_constraints(cache);
    insert_row_without_record(cache, "nameless", "{damaged");
  });
  std::unique_ptr<WorkspaceService> service = start();
  Result<WorkspaceWriteResult> written =
      service->apply_workspace_mutation(update_person(kBob, "Bob second", version_of(kBob)));
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_FALSE(written->is_queued());
  EXPECT_EQ(name_in_folder(kBob), "Bob second");
  EXPECT_EQ(pending_ids(*service), std::vector<std::string>{"nameless"});
}

// Another program put a folder where Bob's file goes while his rename waited in the queue:
// the row is held, and every later save of Bob is refused for the same reason, in the same
// words and under the same code, for as long as the folder is there.
TEST_F(HeldWritesTest, ASaveOverAFolderInTheFilesPlaceIsRefusedAsTheHeldRowIsHeld) {
  ws.put(EntityType::Person, kBob, "Bob");
  const EntityVersion before = version_of(kBob);
  std::unique_ptr<WorkspaceService> service = start();
  const std::string held = queue(*service, update_person(kBob, "Bob here", before));
  std::filesystem::remove(ws.at(record_path(EntityType::Person, kBob)));
  ws.make_dirs(record_path(EntityType::Person, kBob));
  Result<RetryReport> retry = service->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  ASSERT_EQ(retry->held, std::vector<std::string>{held});
  auto rows = service->list_pending_operations();
  ASSERT_TRUE(rows.ok() && rows->size() == 1 && (*rows)[0].hold.has_value());
  const RowHold why = *(*rows)[0].hold;
  EXPECT_EQ(why.code, ErrorCode::CorruptData);

  auto told = [](ErrorCode code, std::string_view message) {
    return std::string(error_code_text(code)) + ": " + std::string(message);
  };
  auto renaming = [](const EntityDocument&) -> Result<EntityMutation> {
    EntityMutation changes;
    changes.set_field("name", FieldMutation::set(json::Value("Bob again")));
    return changes;
  };
  Result<WorkspaceWriteResult> saved = service->update_record(EntityType::Person, uuid(kBob), renaming);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(told(saved.error().code, saved.error().message), told(why.code, why.message));

  // The person gives the held write up; with the folder still there the save says the same.
  ASSERT_TRUE(service->discard_pending_operation(held).ok());
  saved = service->update_record(EntityType::Person, uuid(kBob), renaming);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(told(saved.error().code, saved.error().message), told(why.code, why.message));
  // A write built on the record as it was read before (a batch's) meets the folder itself.
  saved = service->apply_workspace_mutation(update_person(kBob, "Bob in a batch", before));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(told(saved.error().code, saved.error().message), told(why.code, why.message));
  EXPECT_TRUE(pending_ids(*service).empty());
}

// Another computer deleted an archive whose retitling waits in this one's queue: this
// one's delete of it, with its file, is refused. The queue is as it was, the retitling
// still in it, and the file is still there.
TEST_F(HeldWritesTest, ARefusedDeleteLeavesTheQueueAsItWas) {
  const std::string file = std::string(kTag);
  const QueuedWorkspaceOperation retitle = archive_and_its_retitling(file);
  std::unique_ptr<WorkspaceService> service = start();
  const std::string older = queue(*service, retitle);
  ws.put_tombstone("archive", kAcme);

  Result<WorkspaceWriteResult> deleted =
      service->apply_workspace_mutation(delete_archive_with_file(kAcme, file));
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error(), CommandError::conflict(std::string(kQueuedConflictMessage)));
  EXPECT_EQ(pending_ids(*service), std::vector<std::string>{older});
  EXPECT_TRUE(ws.exists("attachments/" + file));
}

// A delete that removes its archive's file is put into the queue before its tombstone is
// written, beside the record's older rows, and taken out again when the folder refuses it.
// Cut off by a crash in between, it must not cost the record's older queued write at the
// next start: both stay, each held in its turn and shown, until the person gives them up.
TEST_F(HeldWritesTest, ARefusedDeleteCutOffByACrashKeepsTheRecordsOlderWrite) {
  const std::string file = std::string(kTag);
  const QueuedWorkspaceOperation retitle = archive_and_its_retitling(file);
  std::string older;
  {
    std::unique_ptr<WorkspaceService> first = start();
    older = queue(*first, retitle);
    ASSERT_FALSE(older.empty());
  }
  // Another computer deleted the archive; this one's delete was put into the queue and the
  // program ended before the refusal took it out.
  ws.put_tombstone("archive", kAcme);
  on_cache([&](WorkspaceCache& cache) {
    auto row = encode_queued_operation("delete", delete_archive_with_file(kAcme, file));
    ASSERT_TRUE(row.ok());
    ASSERT_TRUE(add_pending_operation(cache, uuid(kWorkspaceA), *row).ok());
  });

  // The start keeps both rows and replays them in their order: the retitling meets the
  // tombstone and is held, and the delete waits behind it. Given up, the retitling takes
  // nothing with it: the delete is tried, meets the tombstone too and is held in its turn.
  // Given up as well, the record reads as the folder has it, deleted; the file stays.
  ConnectedWorkspace connected;
  std::unique_ptr<WorkspaceService> again = start(&connected);
  EXPECT_EQ(pending_ids(*again), (std::vector<std::string>{older, "delete"}));
  ASSERT_TRUE(connected.replayed.has_value());
  EXPECT_EQ(connected.replayed->held, std::vector<std::string>{older});
  EXPECT_EQ(connected.replayed->still_pending, (std::vector<std::string>{older, "delete"}));
  ASSERT_TRUE(again->discard_pending_operation(older).ok());
  Result<RetryReport> retry = again->retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  EXPECT_EQ(retry->held, std::vector<std::string>{"delete"});
  ASSERT_TRUE(again->discard_pending_operation("delete").ok());
  EXPECT_TRUE(pending_ids(*again).empty());
  Result<WorkspaceSnapshot> read = again->load_workspace_snapshot();
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->find(uuid(kAcme)), nullptr);
  EXPECT_TRUE(ws.exists("attachments/" + file));
}

// An archive's delete waits in the queue with its file (every flush of the archive tombstone
// folder failed), and the program stopped; another program then put a row that cannot be read
// for another archive into the queue, which may name that very file. Started again, with its
// folder watched, the program replays at its start, on every beat and at every retry, all at
// once: the file is never removed while that row may name it, at any of them, and both rows
// stay listed.
TEST_F(HeldWritesTest, AFileWaitsBehindAnUnreadableArchiveRowWhileStartsBeatsAndRetriesRunAtOnce) {
  const std::string file = std::string(kTag);
  ws.write("attachments/" + file, "private");
  ws.put(archive_record(kAcme, "attachments/" + file));
  std::string deleted;
  {
    std::unique_ptr<WorkspaceService> first = start();
    fs->fail_always(FsOp::SyncDir, EIO, path_ends_with("system/tombstones/archive"));
    Result<WorkspaceWriteResult> result =
        first->apply_workspace_mutation(delete_archive_with_file(kAcme, file));
    fs->clear_faults();
    ASSERT_TRUE(result.ok() && result->is_queued()) << (result.ok() ? "" : result.error().message);
    deleted = std::get<WorkspaceWriteResult::Queued>(result->value).operation_id;
  }
  constexpr std::string_view kOther = "9a8b7c6d-1111-4222-8333-444455556666";
  on_cache([&](WorkspaceCache& cache) {
    WriteEntityOperation naming;
    naming.kind = EntityType::Archive;
    naming.mutation = workspace_test::setting(
        envelope("archive", kOther, 1), {{"stored_path", json::Value("attachments/" + file)}});
    naming.precondition = WritePrecondition::absent();
    auto row = encode_queued_operation("unreadable", naming);
    ASSERT_TRUE(row.ok());
    ASSERT_TRUE(add_pending_operation(cache, uuid(kWorkspaceA), *row).ok());
    // A text where the revision goes: the row can no longer be read.
    ASSERT_TRUE(cache.connection()
                    .exec("UPDATE pending_operations SET expected_revision = 'x'"
                          " WHERE operation_id = 'unreadable'")
                    .ok());
  });

  auto service = std::make_unique<WorkspaceService>(
      fs, WorkspaceServiceOptions{.watch = true, .watch_interval = std::chrono::milliseconds(20)});
  ASSERT_TRUE(service->connect_workspace(ws.path(), cache_file()).ok());
  constexpr int kRounds = 12;
  std::atomic<int> failures{0};
  auto each = [&](auto&& step) {
    return std::thread([&, step] {
      for (int round = 0; round < kRounds; ++round) {
        if (!step()) ++failures;
      }
    });
  };
  std::vector<std::thread> threads;
  threads.push_back(each([&] { return service->retry_if_pending(false).ok(); }));
  threads.push_back(each([&] { return service->retry_if_pending(true).ok(); }));
  threads.push_back(each([&] { return service->retry_queued_writes().ok(); }));
  threads.push_back(each([&] { return service->connect_workspace(ws.path(), cache_file()).ok(); }));
  threads.push_back(each([&] { return service->load_workspace_snapshot().ok(); }));
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);

  const std::string removed = "attachments/" + file;
  for (const FsCall& call : fs->call_log()) {
    EXPECT_FALSE(call.op == FsOp::RemoveFile && call.path.ends_with(removed)) << call.path;
  }
  EXPECT_TRUE(ws.exists(removed));
  EXPECT_EQ(pending_ids(*service), (std::vector<std::string>{deleted, "unreadable"}));
}

// This program's delete of an archive with its file, written ahead beside the archive's
// older queued retitling, whose tombstone reached the folder before a crash cut it off (the
// file still there, both rows still queued); the retitling was, or was not yet, held at a
// start in between as meeting that tombstone. At the next start the file may not be
// removable for a while: the attachments folder refuses the removal.
struct LandedDelete {
  std::string name;
  bool held_meanwhile;
  // The removal's error at that start; 0 for none.
  int removal_fails = 0;
  friend void PrintTo(const LandedDelete& c, std::ostream* out) { *out << c.name; }
};

class LandedDeleteTest : public HeldWritesTest,
                         public ::testing::WithParamInterface<LandedDelete> {};

// The next start finishes the delete (the file goes) and settles the retitling with it: the
// queue is empty, and nothing waits for the person. A finish the folder refuses for now
// leaves both rows waiting for the folder, held by nothing (the retitling does not meet the
// delete's own tombstone as another's), and the beat finishes it once the folder takes the
// removal.
TEST_P(LandedDeleteTest, IsFinishedAtTheNextStartWithTheRecordsOlderWrite) {
  const LandedDelete& c = GetParam();
  const std::string file = std::string(kTag);
  const QueuedWorkspaceOperation retitle = archive_and_its_retitling(file);
  std::string older;
  {
    std::unique_ptr<WorkspaceService> first = start();
    older = queue(*first, retitle);
    ASSERT_FALSE(older.empty());
  }
  const QueuedWorkspaceOperation removal = delete_archive_with_file(kAcme, file);
  const auto& tombstone = std::get<WriteTombstoneOperation>(removal);
  on_cache([&](WorkspaceCache& cache) {
    auto row = encode_queued_operation("delete", removal);
    ASSERT_TRUE(row.ok());
    ASSERT_TRUE(add_pending_operation(cache, uuid(kWorkspaceA), *row).ok());
    if (c.held_meanwhile) {
      auto rows = select_rows_of_record(cache, uuid(kWorkspaceA), "archive", kAcme);
      ASSERT_TRUE(rows.ok());
      ASSERT_TRUE(set_pending_hold(cache, uuid(kWorkspaceA), rows->front(),
                                   RowHold{ErrorCode::Conflict, std::string(kQueuedConflictMessage)})
                      .ok());
    }
  });
  Result<MutationOutcome> in = write_tombstone_file(
      ws.path(), tombstone.kind, tombstone.entity_id, tombstone.revision, tombstone.updated_at,
      tombstone.updated_by, tombstone.precondition);
  ASSERT_TRUE(in.ok()) << in.error().message;
  ASSERT_TRUE(ws.exists("attachments/" + file));

  if (c.removal_fails != 0) fs->fail_always(FsOp::RemoveFile, c.removal_fails, path_contains("attachments"));
  ConnectedWorkspace connected;
  std::unique_ptr<WorkspaceService> again = start(&connected);
  std::optional<RetryReport> finished = connected.replayed;
  if (c.removal_fails != 0) {
    const RetryReport& replayed = connected.replayed.value_or(RetryReport{});
    EXPECT_TRUE(replayed.committed.empty());
    EXPECT_EQ(replayed.holds_changed, c.held_meanwhile);
    auto rows = again->list_pending_operations();
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    for (const PendingOperationRow& row : *rows) {
      EXPECT_FALSE(row.hold.has_value()) << row.operation_id << " held: " << row.hold->message;
    }
    EXPECT_TRUE(ws.exists("attachments/" + file));
    Result<bool> waiting = again->has_waiting_writes();
    ASSERT_TRUE(waiting.ok());
    EXPECT_TRUE(*waiting);

    fs->clear_faults();
    Result<std::optional<RetryReport>> beat = again->retry_if_pending();
    ASSERT_TRUE(beat.ok()) << beat.error().message;
    finished = std::move(beat).value();
  }
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(finished->committed, (std::vector<std::string>{older, "delete"}));
  EXPECT_TRUE(finished->held.empty());
  EXPECT_EQ(finished->holds_changed, c.held_meanwhile && c.removal_fails == 0);
  EXPECT_TRUE(pending_ids(*again).empty());
  EXPECT_FALSE(ws.exists("attachments/" + file));
  Result<WorkspaceSnapshot> read = again->load_workspace_snapshot();
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->find(uuid(kAcme)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    OlderWrite, LandedDeleteTest,
    ::testing::Values(LandedDelete{"Waiting", false},
                      LandedDelete{"HeldMeanwhile", true},
                      LandedDelete{"WaitingWithTheRemovalFailingForAWhile", false, EIO},
                      LandedDelete{"HeldMeanwhileWithTheAttachmentsFolderReadOnly", true, EROFS}),
    [](const ::testing::TestParamInfo<LandedDelete>& info) { return info.param.name; });

}  // namespace
}  // namespace quillory
