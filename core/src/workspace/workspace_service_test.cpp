/*
 * Exercises the workspace service through its public calls: connecting, building snapshots, and
 * the choice between writing to the folder and queueing the write. It also covers updates built on
 * the current file, replaying queued rows, availability checks, and the lock poisoning left by an
 * escaped exception. The fixture puts a FaultFileSystem over a RealFileSystem. Making new-file
 * writes fail with ENOSPC pushes a write into the pending queue, which is stored in a SQLite cache
 * file under a scratch root. Clearing the faults lets a retry, a timer tick or a later connect
 * replay the queued rows. ThrowingFileSystem and HookFileSystem inject exceptions, or run
 * callbacks at chosen file-system calls.
 */
#include "workspace/workspace_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cache/search_row.h"
#include "cache/test_support.h"
#include "storage/fault_file_system.h"
#include "storage/forwarding_file_system.h"
#include "workspace/document_field.h"
#include "storage/file_limits.h"
#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

using namespace service_test;
using storage_test::ScratchRoot;
using workspace_test::HookFileSystem;

// Passes every call on, and throws from the folder listings once armed: a library failing
// inside the service.
class ThrowingFileSystem final : public ForwardingFileSystem {
 public:
  // Wraps the default file system, so every call behaves normally until one of the switches below
  // is set.
  ThrowingFileSystem() : ForwardingFileSystem(default_file_system()) {}

  // Checked by both list_dir and list_beneath, so one switch breaks any listing the service makes,
  // whichever of the two it uses.
  std::atomic<bool> throw_on_list{false};
  // Read only by canonicalize, so a connect can fail while it resolves its root, before the
  // service has touched its own state.
  std::atomic<bool> throw_on_canonicalize{false};
  // The relative path whose read throws, as running out of memory on a hostile file would.
  std::string throw_on_read;

  // The "boom" text is what the poisoning test expects inside the service's internal error
  // message.
  FsResult<std::string> canonicalize(const std::string& path) override {
    if (throw_on_canonicalize) throw std::runtime_error("boom");
    return inner().canonicalize(path);
  }
  // A listing throws instead of returning an FsResult error, so the test sees how the service
  // handles an exception rather than an ordinary failure.
  FsResult<std::vector<std::string>> list_dir(const std::string& path) override {
    if (throw_on_list) throw std::runtime_error("boom");
    return inner().list_dir(path);
  }
  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    if (throw_on_list) throw std::runtime_error("boom");
    return inner().list_beneath(root, relative);
  }
  FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                     uint64_t max_bytes) override {
    // An empty throw_on_read turns this off. Otherwise the relative path must equal the record
    // path exactly. The bad_alloc's what() text reaches the scan issue as "std::bad_alloc".
    if (!throw_on_read.empty() && relative == throw_on_read) throw std::bad_alloc();
    return inner().read_beneath(root, relative, max_bytes);
  }
};

// Each test gets a fresh workspace folder, a fresh scratch root for the cache, and a service whose
// file system can be made to fail on demand.
class ServiceTest : public ::testing::Test {
 protected:
  // Every connect in one test shares this cache file. Rows queued by one service instance are
  // therefore still there for a later instance or a reconnect.
  std::string cache_file() const { return data.at("cache/workspace-cache.sqlite3"); }

  // Records a failed connect as a test failure but returns an empty ConnectedWorkspace, so the
  // test body keeps running and reports its later checks as well.
  ConnectedWorkspace connect(WorkspaceService& to, const std::string& root) {
    Result<ConnectedWorkspace> connected = to.connect_workspace(root, cache_file());
    EXPECT_TRUE(connected.ok()) << connected.error().message;
    return connected.ok() ? std::move(connected).value() : ConnectedWorkspace{};
  }
  // Same pattern as connect: a failed snapshot is flagged, and an empty snapshot stands in so the
  // calling assertions still run.
  WorkspaceSnapshot snapshot() {
    Result<WorkspaceSnapshot> result = service.load_workspace_snapshot();
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? std::move(result).value() : WorkspaceSnapshot{};
  }
  WorkspaceWriteResult apply(QueuedWorkspaceOperation operation) {
    Result<WorkspaceWriteResult> result = service.apply_workspace_mutation(std::move(operation));
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? std::move(result).value() : WorkspaceWriteResult{};
  }
  // Writes while the folder refuses every new file; answers the queued operation's id.
  std::string queue(QueuedWorkspaceOperation operation) {
    // With every new-file write refused as "no space", the service cannot write the record and
    // queues it. Faults are cleared right after, so later calls in the test meet a working folder.
    fs->fail_always(FsOp::WriteNewFile, ENOSPC);
    WorkspaceWriteResult result = apply(std::move(operation));
    fs->clear_faults();
    EXPECT_TRUE(result.is_queued());
    // Answers an empty id when the write was not queued, so a later comparison of pending ids
    // fails and makes the mistake visible.
    return result.is_queued() ? std::get<WorkspaceWriteResult::Queued>(result.value).operation_id
                              : "";
  }
  std::vector<std::string> pending_ids() { return service_test::pending_ids(service); }
  EntityVersion version_of(const TestWorkspace& in, std::string_view id) {
    // Reads the Person record straight from disk, bypassing the service, to get the version a
    // precondition must match. It only works for Person records.
    return read_entity_file(in.path(), record_path(EntityType::Person, id))->version;
  }

  TestWorkspace ws;
  ScratchRoot data;
  // Declared before fs, because fs is built from *real. Members are initialised in declaration
  // order, so moving this below fs would hand fs an unconstructed object.
  std::shared_ptr<RealFileSystem> real = std::make_shared<RealFileSystem>();
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(*real);
  // Watching is off, so no watcher resolves the root again or produces change events in these
  // tests.
  WorkspaceService service{fs, WorkspaceServiceOptions{.watch = false}};
};

TEST_F(ServiceTest, BeforeAnyConnectEveryEntryPointSaysNotConnected) {
  EXPECT_FALSE(service.is_workspace_connected());
  EXPECT_FALSE(service.take_change_receiver().has_value());
  // Each entry adapts its call's Result to an optional error, so entry points with different value
  // types can share one checking loop.
  const std::vector<std::pair<std::string, std::function<std::optional<CommandError>()>>> calls = {
      {"snapshot", [&] { auto r = service.load_workspace_snapshot(); return r.ok() ? std::nullopt : std::optional(r.error()); }},
      {"issues", [&] { auto r = service.load_scan_issues(); return r.ok() ? std::nullopt : std::optional(r.error()); }},
      {"write", [&] { auto r = service.apply_workspace_mutation(create_person(kAda, "Ada")); return r.ok() ? std::nullopt : std::optional(r.error()); }},
      {"update", [&] { auto r = service.update_record(EntityType::Person, uuid(kAda), [](const EntityDocument&) -> Result<EntityMutation> { return EntityMutation{}; }); return r.ok() ? std::nullopt : std::optional(r.error()); }},
      {"list", [&] { auto r = service.list_pending_operations(); return r.ok() ? std::nullopt : std::optional(r.error()); }},
      {"retry", [&] { auto r = service.retry_queued_writes(); return r.ok() ? std::nullopt : std::optional(r.error()); }},
      {"root", [&] { auto r = service.with_workspace_root([](FileSystem&, const std::string&) -> Result<int> { return 1; }); return r.ok() ? std::nullopt : std::optional(r.error()); }},
  };
  for (const auto& [name, call] : calls) {
    // Names the entry point in any failure message from the checks below.
    SCOPED_TRACE(name);
    std::optional<CommandError> error = call();
    ASSERT_TRUE(error.has_value());
    // Every entry point must answer with the identical not-connected error, including its code,
    // message and final flag.
    EXPECT_EQ(*error, CommandError(ErrorCode::WorkspaceUnavailable, "Workspace 未连接。", true));
  }
  // The shell's timer may tick before anything is connected: nothing to do, no error.
  auto tick = service.retry_if_pending();
  ASSERT_TRUE(tick.ok());
  // An ok result holding an empty optional means no retry was attempted, which is what a timer
  // tick before any connect must give.
  EXPECT_FALSE(tick->has_value());
}

TEST_F(ServiceTest, ARevisionBeyondSqliteIntegersIsRefusedEvenWhenNotConnected) {
  // INT64_MAX + 1 is 9223372036854775808, one past the largest signed 64-bit integer SQLite can
  // store, so the revision could never be written into a queue row.
  EntityVersion huge{static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1,
                     std::string(64, 'a')};
  auto result = service.apply_workspace_mutation(
      write_person(kAda, "Ada", WritePrecondition::matches(huge), 2));
  // Refused as a validation error even with nothing connected, so this check runs before the
  // connection check.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            CommandError::validation("待提交操作 revision 超出 SQLite 整数范围。"));
}

TEST_F(ServiceTest, ConnectAnswersTheRootAsGivenAndWorksOnTheCanonicalOne) {
  EntityDocument ada = record(EntityType::Person, kAda, "Ada");
  json::sorted_insert(ada.fields, "notes", json::Value("met at the conference"));
  json::sorted_insert(ada.fields, "phone", json::Value::integer(12345));
  json::sorted_insert(ada.fields, "tag_ids", json::Value(json::Array{json::Value(kTag)}));
  ada.body = "Long notes about Ada.\n";
  ws.put(ada);
  ws.put(EntityType::Tag, kTag, "friends");
  const std::string link = data.at("link");
  // Connecting through a symlink shows the difference between the root answered to the caller and
  // the root the service works on.
  std::filesystem::create_directory_symlink(ws.path(), link);

  ConnectedWorkspace connected = connect(service, link);
  // The answer echoes the path as given (the link), while with_workspace_root below receives the
  // resolved folder.
  EXPECT_EQ(connected.root, link);
  EXPECT_EQ(connected.format, "quillory-workspace");
  EXPECT_EQ(connected.format_version, 1u);
  EXPECT_EQ(connected.workspace_id, uuid(kWorkspaceA));
  EXPECT_FALSE(connected.created_by.has_value());
  // Nothing was queued for this workspace, so the connect has no replay report.
  EXPECT_FALSE(connected.replayed.has_value());
  EXPECT_TRUE(service.is_workspace_connected());
  auto root = service.with_workspace_root(
      [](FileSystem&, const std::string& canonical) -> Result<std::string> { return canonical; });
  EXPECT_EQ(root.value(), ws.path());
  EXPECT_EQ(record_keys(snapshot()), (std::vector<std::string>{key(EntityType::Person, kAda),
                                                               key(EntityType::Tag, kTag)}));

  // The search index holds what the folder holds, and nothing queued.
  queue(create_person(kBob, "Bob"));
  ConnectedWorkspace again = connect(service, ws.path());
  // The index is filled in the background, so the test waits for it before reading the cache file
  // directly.
  ASSERT_TRUE(service.await_search_index().ok());
  auto cache = open_cache_file(cache_file());
  ASSERT_TRUE(cache.ok());
  EXPECT_EQ(cache_test::query_text(*cache, "SELECT group_concat(cache_key, ',') FROM "
                                           "(SELECT cache_key FROM search_index ORDER BY 1)"),
            key(EntityType::Person, kAda) + "," + key(EntityType::Tag, kTag));
  // The stored content must equal what search_index_row builds from the same document, notes,
  // phone, tag ids and body included.
  EXPECT_EQ(cache_test::query_text(*cache, "SELECT content FROM search_index WHERE cache_key = '" +
                                               key(EntityType::Person, kAda) + "'"),
            search_index_row(ada).content);
}

// A failed connect must leave the earlier connection and its records usable.
TEST_F(ServiceTest, AFailedConnectKeepsTheEarlierWorkspaceConnected) {
  ws.put(EntityType::Person, kAda, "Ada");
  connect(service, ws.path());
  ScratchRoot not_a_workspace;
  ScratchRoot bad_manifest;
  bad_manifest.write("quillory.workspace.json", R"({"format":"quillory-workspace"})");
  // Three ways to fail: an empty folder, a manifest with only its format field, and a path that
  // does not exist.
  for (const std::string& root : {not_a_workspace.path(), bad_manifest.path(),
                                  not_a_workspace.at("missing")}) {
    SCOPED_TRACE(root);
    EXPECT_FALSE(service.connect_workspace(root, cache_file()).ok());
    EXPECT_TRUE(service.is_workspace_connected());
    EXPECT_EQ(name_of(snapshot(), kAda), "Ada");
  }
}

TEST_F(ServiceTest, AWatcherThatCannotStartLeavesAConnectedWorkspaceWithoutChanges) {
  // The watcher resolves the root a second time; that call fails.
  auto hooked = std::make_shared<HookFileSystem>(*fs);
  // Before the second canonicalize of the root, the hook arms a single EACCES failure for that
  // path, so the first resolve during connect succeeds and the watcher's own resolve fails.
  hooked->on(HookFileSystem::When::Before, FsOp::Canonicalize, path_is(ws.path()), 2,
             [&] { fs->fail_once(FsOp::Canonicalize, EACCES, path_is(ws.path())); });
  // Built with only a file system, so this service has watching enabled, unlike the fixture's.
  WorkspaceService watching{hooked};
  ASSERT_TRUE(watching.connect_workspace(ws.path()).ok());
  // No hook is left pending, which proves the second canonicalize really happened and the fault
  // was really met.
  EXPECT_EQ(hooked->pending(), 0u);
  EXPECT_TRUE(watching.is_workspace_connected());
  // The connect succeeds but there is no change receiver to take, because the watcher never
  // started.
  EXPECT_FALSE(watching.take_change_receiver().has_value());
}

TEST_F(ServiceTest, TheChangeReceiverIsHandedOutOncePerConnect) {
  WorkspaceService watching;
  ASSERT_TRUE(watching.connect_workspace(ws.path()).ok());
  // The receiver can be taken once. The second take is empty until a new connect produces a fresh
  // receiver.
  EXPECT_TRUE(watching.take_change_receiver().has_value());
  EXPECT_FALSE(watching.take_change_receiver().has_value());
  ASSERT_TRUE(watching.connect_workspace(ws.path()).ok());
  EXPECT_TRUE(watching.take_change_receiver().has_value());
}

TEST_F(ServiceTest, QueuedWritesAreLaidOverTheSnapshot) {
  EntityDocument ada = record(EntityType::Person, kAda, "Ada");
  json::sorted_insert(ada.fields, "phone", json::Value("123"));
  ws.put(ada);
  ws.put(EntityType::Person, kAcme, "To delete");
  ws.put(EntityType::Tag, kTag, "friends");
  connect(service, ws.path());

  // Each of the three writes is queued on its own, so the snapshot below must merge three kinds of
  // pending row with the scanned files.
  std::string update = queue(update_person(kAda, "Ada Lovelace", version_of(ws, kAda)));
  std::string create = queue(create_person(kBob, "Bob"));
  std::string remove = queue(delete_person(kAcme));

  WorkspaceSnapshot seen = snapshot();
  // Replaced in place; created ones follow every scanned record; deleted ones are gone
  // before any tombstone file exists.
  EXPECT_EQ(record_keys(seen), (std::vector<std::string>{key(EntityType::Person, kAda),
                                                         key(EntityType::Tag, kTag),
                                                         key(EntityType::Person, kBob)}));
  EXPECT_EQ(name_of(seen, kAda), "Ada Lovelace");
  // The update names the name only; the other fields are the file's.
  const EntityDocument* shown = seen.find(uuid(kAda));
  ASSERT_NE(shown, nullptr);
  const json::Value* phone = json::sorted_find(shown->fields, "phone");
  ASSERT_NE(phone, nullptr);
  // The queued update set only the name, so the phone shown still comes from the file on disk.
  EXPECT_EQ(phone->as_string(), "123");
  EXPECT_EQ(shown->envelope.revision, 2u);
  EXPECT_EQ(name_of(seen, kBob), "Bob");
  EXPECT_EQ(seen.status, ScanStatus::Complete);
  // The delete is still queued, so no tombstone has been written, yet the snapshot already hides
  // the record.
  EXPECT_FALSE(ws.exists("system/tombstones/person/" + std::string(kAcme) + ".json"));
  // Pending ids are listed in the order the writes were queued.
  EXPECT_EQ(pending_ids(), (std::vector<std::string>{update, create, remove}));
}

TEST_F(ServiceTest, WritesAnswerAppliedUnchangedOrTheConflict) {
  connect(service, ws.path());
  WorkspaceWriteResult created = apply(create_person(kAda, "Ada"));
  ASSERT_FALSE(created.is_queued());
  // The first create writes directly, without queueing.
  EXPECT_EQ(std::get<WorkspaceWriteResult::Applied>(created.value).outcome.tag(), 0u);
  WorkspaceWriteResult same = apply(create_person(kAda, "Ada"));
  // Repeating the identical create is answered with a different outcome tag from the first, not
  // with an error.
  EXPECT_EQ(std::get<WorkspaceWriteResult::Applied>(same.value).outcome.tag(), 2u);

  // The same id with different content is a conflict. Nothing is queued for it, as the empty
  // pending list below shows.
  auto conflict = service.apply_workspace_mutation(create_person(kAda, "Someone else"));
  ASSERT_FALSE(conflict.ok());
  EXPECT_EQ(conflict.error(), CommandError::conflict("待提交操作与当前 Workspace 版本冲突。"));
  EXPECT_TRUE(pending_ids().empty());
}

TEST_F(ServiceTest, ADirectWriteSupersedesTheRecordsQueuedWrite) {
  ws.put(EntityType::Person, kAda, "Ada");
  connect(service, ws.path());
  const EntityVersion v1 = version_of(ws, kAda);
  queue(update_person(kAda, "Queued", v1));

  // The folder is back; the record is written again from its file.
  apply(update_person(kAda, "Direct", v1));
  EXPECT_TRUE(pending_ids().empty());
  EXPECT_EQ(name_of(snapshot(), kAda), "Direct");
  auto retry = service.retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  // Nothing is left to replay, so the retry report is empty.
  EXPECT_EQ(*retry, RetryReport{});
}

// An update's change: sets the name and reports the record it was made on.
WorkspaceService::RecordChange renaming(std::string name, std::optional<EntityDocument>* seen) {
  return [name = std::move(name), seen](const EntityDocument& current) -> Result<EntityMutation> {
    if (seen != nullptr) *seen = current;
    EntityMutation changes;
    changes.envelope = current.envelope;
    changes.set_field("name", FieldMutation::set(json::Value(name)));
    return changes;
  };
}

// Answers an empty string both for a missing field and for one that is not a string.
std::string field_of(const EntityDocument& document, std::string_view key) {
  const json::Value* value = json::sorted_find(document.fields, key);
  return value && value->is_string() ? value->as_string() : "";
}

// Always builds the kAda record, so tests can rewrite the same file with a different phone or
// revision.
EntityDocument person_with_phone(std::string name, std::string phone, uint64_t revision) {
  EntityDocument document = record(EntityType::Person, kAda, std::move(name), revision);
  json::sorted_insert(document.fields, "phone", json::Value(std::move(phone)));
  return document;
}

TEST_F(ServiceTest, AnUpdateBuildsOnTheFileAsItIsNow) {
  ws.put(person_with_phone("Ada", "123", 3));
  connect(service, ws.path());
  // Another program changes another field after this program last looked.
  ws.put(person_with_phone("Ada", "555", 3));

  std::optional<EntityDocument> seen;
  auto written = service.update_record(EntityType::Person, uuid(kAda), renaming("Ada L.", &seen));
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_FALSE(written->is_queued());
  ASSERT_TRUE(seen.has_value());
  // The change was given the phone now on disk (555), not the 123 seen at connect, so updates read
  // the file at call time.
  EXPECT_EQ(field_of(*seen, "phone"), "555");
  const StoredEntity after = read_entity_file(ws.path(), record_path(EntityType::Person, kAda)).value();
  // Built on revision 3, the written record has revision 4, and the phone the other program wrote
  // survives.
  EXPECT_EQ(after.version.revision, 4u);
  EXPECT_EQ(field_of(after.document, "name"), "Ada L.");
  EXPECT_EQ(field_of(after.document, "phone"), "555");
  EXPECT_TRUE(pending_ids().empty());
}

TEST_F(ServiceTest, OnlyAChangeBetweenTheReadAndTheWriteIsAConflict) {
  ws.put(person_with_phone("Ada", "123", 3));
  auto hooked = std::make_shared<HookFileSystem>(*real);
  // This service sits directly on the real file system under the hook, so no faults from the
  // fixture's FaultFileSystem can affect it.
  WorkspaceService racing{hooked, WorkspaceServiceOptions{.watch = false}};
  connect(racing, ws.path());
  // The update reads the file, then the write reads it again before replacing it; the other
  // program acts in between.
  hooked->on(HookFileSystem::When::After, FsOp::ReadBeneath,
             path_ends_with(std::string(kAda) + ".md"), 1,
             [&] { ws.put(person_with_phone("Ada (synced)", "123", 3)); });

  auto written = racing.update_record(EntityType::Person, uuid(kAda), renaming("Ada L.", nullptr));
  // The hook fired, so the conflict below comes from the change made in between.
  EXPECT_EQ(hooked->pending(), 0u);
  ASSERT_FALSE(written.ok());
  // Revision 3 is unchanged, yet this is a conflict, so the version check looks at more than the
  // revision number.
  EXPECT_EQ(written.error(), CommandError::conflict("待提交操作与当前 Workspace 版本冲突。"));
  const StoredEntity after = read_entity_file(ws.path(), record_path(EntityType::Person, kAda)).value();
  EXPECT_EQ(field_of(after.document, "name"), "Ada (synced)");
  auto rows = racing.list_pending_operations();
  ASSERT_TRUE(rows.ok());
  // A conflicting update is not queued.
  EXPECT_TRUE(rows->empty());
}

TEST_F(ServiceTest, AnUpdateWithNothingToBuildOnWritesNothing) {
  ws.put(EntityType::Person, kAcme, "Removed here");
  ws.put(EntityType::Person, kBob, "Unreadable");
  connect(service, ws.path());
  queue(delete_person(kAcme));
  // Only Bob's file fails to read, with EIO; Ada and Acme are unaffected.
  fs->fail_always(FsOp::ReadBeneath, EIO, path_ends_with(std::string(kBob) + ".md"));

  bool called = false;
  // Records whether any update ever reached the change. None of the three failing cases below may
  // call it.
  auto change = [&](const EntityDocument&) -> Result<EntityMutation> {
    called = true;
    return EntityMutation{};
  };
  // No file and no queued write: removed by another program.
  auto gone = service.update_record(EntityType::Person, uuid(kAda), change);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().code, ErrorCode::Conflict);
  EXPECT_FALSE(ws.exists(record_path(EntityType::Person, kAda)));
  // Removed by this program, the removal still queued.
  auto removed = service.update_record(EntityType::Person, uuid(kAcme), change);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().code, ErrorCode::Conflict);
  // A file that cannot be read is no base: its error, not a conflict.
  auto unreadable = service.update_record(EntityType::Person, uuid(kBob), change);
  ASSERT_FALSE(unreadable.ok());
  EXPECT_NE(unreadable.error().code, ErrorCode::Conflict);
  EXPECT_FALSE(called);
  // The change's own failure is the answer.
  fs->clear_faults();
  // With the read working again, an error returned by the change itself becomes update_record's
  // answer, and nothing is written.
  auto refused = service.update_record(
      EntityType::Person, uuid(kBob),
      [](const EntityDocument&) -> Result<EntityMutation> { return CommandError::validation("no"); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), CommandError::validation("no"));
  EXPECT_EQ(name_of(snapshot(), kBob), "Unreadable");
  // The only pending row left is Acme's queued delete; no failed update added one.
  EXPECT_EQ(pending_ids().size(), 1u);
}

TEST_F(ServiceTest, AnUpdateReplacesTheRecordsQueuedWrite) {
  ws.put(person_with_phone("Ada", "123", 3));
  connect(service, ws.path());
  const EntityVersion v3 = version_of(ws, kAda);
  EntityMutation phone;
  // The queued phone change carries revision 4 and the v3 precondition.
  phone.envelope = envelope("person", kAda, 4);
  phone.set_field("phone", FieldMutation::set(json::Value("999")));
  queue(WriteEntityOperation{EntityType::Person, phone, WritePrecondition::matches(v3)});

  // Still unreachable: the queue keeps one write, the earlier one's precondition and
  // revision with both changes.
  fs->fail_always(FsOp::WriteNewFile, ENOSPC);
  std::optional<EntityDocument> seen;
  auto queued = service.update_record(EntityType::Person, uuid(kAda), renaming("Ada L.", &seen));
  ASSERT_TRUE(queued.ok()) << queued.error().message;
  EXPECT_TRUE(queued->is_queued());
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(field_of(*seen, "name"), "Ada");
  // The change saw the file overlaid with the queued write: the name from disk, the phone from the
  // queue.
  EXPECT_EQ(field_of(*seen, "phone"), "999");
  auto rows = service.list_pending_operations();
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  const auto write = std::get<WriteEntityOperation>(decode_pending_operation((*rows)[0]).value());
  // The queue still holds a single row. It keeps the first write's v3 precondition and revision 4
  // and now carries both changes, instead of stacking a second write on top.
  EXPECT_EQ(write.precondition, WritePrecondition::matches(v3));
  EXPECT_EQ(write.mutation.envelope.revision, 4u);

  // The folder is back: the next update goes out with everything.
  fs->clear_faults();
  auto written = service.update_record(EntityType::Person, uuid(kAda), renaming("Ada M.", nullptr));
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_FALSE(written->is_queued());
  EXPECT_TRUE(pending_ids().empty());
  const StoredEntity after = read_entity_file(ws.path(), record_path(EntityType::Person, kAda)).value();
  // Once the folder is reachable, the merged write goes out as revision 4 and clears the queue.
  // The two queued changes did not count as two revision bumps.
  EXPECT_EQ(after.version.revision, 4u);
  EXPECT_EQ(field_of(after.document, "name"), "Ada M.");
  EXPECT_EQ(field_of(after.document, "phone"), "999");
}

TEST_F(ServiceTest, AnUndecodableQueuedRowIsAnIssueNotAFailedSnapshot) {
  ws.put(EntityType::Person, kAda, "Ada");
  connect(service, ws.path());
  std::string bob = queue(create_person(kBob, "Bob"));
  {
    // Opened in its own block, so this handle to the cache is released before the service reads
    // the file again.
    auto cache = open_cache_file(cache_file());
    ASSERT_TRUE(cache.ok());
    // Inserts a row for Acme whose payload is not valid JSON, bypassing the service's own
    // encoding.
    cache_test::insert_raw_row(*cache, kWorkspaceA, Uuid::random_v4().to_string(), kAcme,
                               "2000-01-01T00:00:00+00:00", "{not json");
  }

  WorkspaceSnapshot seen = snapshot();
  // The bad row changes no record: Ada is scanned, Bob comes from his queued row, and Acme is
  // absent.
  EXPECT_EQ(record_keys(seen), (std::vector<std::string>{key(EntityType::Person, kAda),
                                                         key(EntityType::Person, kBob)}));
  ASSERT_EQ(seen.issues.size(), 1u);
  EXPECT_EQ(seen.issues[0].path, record_path(EntityType::Person, kAcme));
  // The issue message must begin with the queue-decoding prefix. The rest of the text comes from
  // the JSON error.
  EXPECT_EQ(seen.issues[0].message.rfind("待提交操作解析失败：", 0), 0u) << seen.issues[0].message;
  EXPECT_EQ(seen.issues[0].code, ErrorCode::CorruptData);
  // One undecodable row is enough to mark the snapshot Partial instead of Complete.
  EXPECT_EQ(seen.status, ScanStatus::Partial);
  auto issues = service.load_scan_issues();
  ASSERT_TRUE(issues.ok());
  // load_scan_issues returns the same issue list as the snapshot.
  EXPECT_EQ(*issues, seen.issues);

  // The damaged row, which comes first, stays and holds back its own record alone: Bob's
  // row goes out.
  const std::string damaged = pending_ids().front();
  auto retry = service.retry_queued_writes();
  ASSERT_TRUE(retry.ok()) << retry.error().message;
  // Bob's row is committed even though the damaged row is ahead of it, because the damaged row
  // blocks only its own record.
  EXPECT_EQ(retry->committed, std::vector<std::string>{bob});
  EXPECT_EQ(retry->still_pending, std::vector<std::string>{damaged});
  // The damaged row is reported twice: still pending, and unreadable.
  EXPECT_EQ(retry->unreadable, std::vector<std::string>{damaged});
  EXPECT_EQ(pending_ids(), std::vector<std::string>{damaged});
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kBob)));
}

// A row the queue cannot read (a later release's kind of write, say) holds back only the
// rows of its own record, which its entity columns name: every other row replays in order
// at the next start's connect. The row itself stays, is named by the connect, and is tried
// again at every replay; a write of its record made now waits behind it too.
TEST_F(ServiceTest, ARowThatCannotBeReadHoldsBackOnlyTheRowsOfItsRecord) {
  // Well-formed JSON naming an operation kind the decoder does not accept, so the row survives but
  // cannot be decoded.
  const std::string unreadable = R"({"operation":"write_attachment_meta","name":"x"})";
  struct Case {
    std::string name;
    std::string_view b_record;  // the record of the row after the unreadable one
    std::vector<std::string> committed;
    std::vector<std::string> pending;
  };
  // In the first case b names Bob, so both a and b commit. In the second case b names Acme, u's
  // record, so b waits behind u.
  const Case cases[] = {
      {"B for another record", kBob, {"a", "b"}, {"u"}},
      {"B for the unreadable row's record", kAcme, {"a"}, {"u", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorkspace folder;
    ScratchRoot cache_folder;
    const std::string cache_path = cache_folder.at("workspace-cache.sqlite3");
    {
      auto cache = open_cache_file(cache_path);
      ASSERT_TRUE(cache.ok());
      using cache_test::insert_raw_row;
      // Rows a, u and b are written with rising timestamps before any service opens this cache, as
      // if left by an earlier run.
      insert_raw_row(*cache, kWorkspaceA, "a", kAda, "2024-01-01T00:00:00+00:00",
                     write_queued_operation_json(create_person(kAda, "A")));
      insert_raw_row(*cache, kWorkspaceA, "u", kAcme, "2024-01-02T00:00:00+00:00", unreadable);
      insert_raw_row(*cache, kWorkspaceA, "b", c.b_record, "2024-01-03T00:00:00+00:00",
                     write_queued_operation_json(create_person(c.b_record, "B")));
    }
    // A fresh service connecting to this folder and cache must replay the three rows during
    // connect.
    WorkspaceService started{fs, WorkspaceServiceOptions{.watch = false}};
    Result<ConnectedWorkspace> connected = started.connect_workspace(folder.path(), cache_path);
    ASSERT_TRUE(connected.ok()) << connected.error().message;
    ASSERT_TRUE(connected->replayed.has_value());
    EXPECT_EQ(connected->replayed->committed, c.committed);
    EXPECT_EQ(connected->replayed->still_pending, c.pending);
    // The connect names the unreadable row separately from the replay report.
    EXPECT_EQ(connected->unreadable, std::vector<std::string>{"u"});
    EXPECT_TRUE(folder.exists(record_path(EntityType::Person, kAda)));
    EXPECT_EQ(folder.exists(record_path(EntityType::Person, kBob)), c.b_record == kBob);
    // Acme's file is never written: u holds it back, and in the second case so does b.
    EXPECT_FALSE(folder.exists(record_path(EntityType::Person, kAcme)));
    auto rows = started.list_pending_operations();
    ASSERT_TRUE(rows.ok());
    std::vector<std::string> left;
    for (const PendingOperationRow& row : *rows) left.push_back(row.operation_id);
    EXPECT_EQ(left, c.pending);
    ASSERT_FALSE(rows->empty());
    // The row left at the front is u, still undecodable.
    ASSERT_FALSE(decode_pending_operation(rows->front()).ok());

    // Tried again at every replay, and still holding its record.
    auto retry = started.retry_queued_writes();
    ASSERT_TRUE(retry.ok()) << retry.error().message;
    // The retry tries u again, reports it unreadable again, and leaves the pending list as it was.
    EXPECT_EQ(retry->unreadable, std::vector<std::string>{"u"});
    EXPECT_EQ(retry->still_pending, c.pending);
    Result<WorkspaceWriteResult> now =
        started.apply_workspace_mutation(create_person(kAcme, "written now"));
    ASSERT_TRUE(now.ok()) << now.error().message;
    // A new write to u's record is queued behind u, not written, even though the folder accepts
    // writes.
    EXPECT_TRUE(now->is_queued());
    EXPECT_FALSE(folder.exists(record_path(EntityType::Person, kAcme)));
    rows = started.list_pending_operations();
    ASSERT_TRUE(rows.ok());
    // Two rows in either case. In the second case the new Acme write takes the place of b, which
    // named the same record.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->front().operation_id, "u");
  }
}

// Every removal of a file asks first whether a live archive names it, at the replay as
// when the delete was made: another program may have written one meanwhile. A file one
// names is kept, and the delete's row is done with a warning line; a file already gone
// costs nothing but the flush of its folder.
TEST_F(ServiceTest, AReplayedRemovalRemovesOnlyAFileNoLiveArchiveNames) {
  // The tag's id doubles as the attachment file name; only its use as a name matters here.
  constexpr std::string_view kFile = kTag;
  const std::string file = "attachments/" + std::string(kFile);
  struct Case {
    std::string name;
    std::function<void(TestWorkspace&)> meanwhile;
    bool kept;
  };
  // Between the queued delete and its replay, the folder is either untouched, gains a second live
  // archive naming the file, or loses the file.
  const Case cases[] = {
      {"named by no archive", [](TestWorkspace&) {}, false},
      {"named by a live archive written meanwhile",
       [&](TestWorkspace& in) { in.put(archive_record(kBob, file)); }, true},
      {"already gone", [&](TestWorkspace& in) { std::filesystem::remove(in.at(file)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorkspace folder;
    ScratchRoot cache_folder;
    // Archive Acme names the file, and the file exists, so the delete has something to remove.
    folder.put(archive_record(kAcme, file));
    folder.write(file, "private bytes");
    WorkspaceService started{fs, WorkspaceServiceOptions{.watch = false}};
    ASSERT_TRUE(
        started.connect_workspace(folder.path(), cache_folder.at("workspace-cache.sqlite3")).ok());
    // Queues the archive delete by refusing new files, then restores the folder.
    fs->fail_always(FsOp::WriteNewFile, ENOSPC);
    Result<WorkspaceWriteResult> deleted =
        started.apply_workspace_mutation(delete_archive_with_file(kAcme, kFile));
    fs->clear_faults();
    ASSERT_TRUE(deleted.ok()) << deleted.error().message;
    ASSERT_TRUE(deleted->is_queued());
    const std::string id = std::get<WorkspaceWriteResult::Queued>(deleted->value).operation_id;
    // A queued delete does not touch the attachment yet.
    EXPECT_TRUE(folder.exists(file));

    c.meanwhile(folder);
    // Notes the log length, so only calls made by the replay are searched below.
    const size_t calls = fs->call_log().size();
    auto replayed = started.retry_queued_writes();
    ASSERT_TRUE(replayed.ok()) << replayed.error().message;
    // The row commits in all three cases. Keeping the file is not a failure of the row.
    EXPECT_EQ(replayed->committed, std::vector<std::string>{id});
    EXPECT_TRUE(folder.exists("system/tombstones/archive/" + std::string(kAcme) + ".json"));
    EXPECT_EQ(folder.exists(file), c.kept);
    const std::vector<std::string> warning = {"附件仍被其他档案引用，未删除：" + file};
    // The warning names the kept file; the other cases give no warning.
    EXPECT_EQ(replayed->warnings, c.kept ? warning : std::vector<std::string>{});
    if (!c.kept) {
      const std::vector<FsCall> log = fs->call_log();
      // When the file was removed, or was already gone, the replay still flushes the attachments
      // folder.
      EXPECT_NE(std::find(log.begin() + static_cast<std::ptrdiff_t>(calls), log.end(),
                          FsCall{FsOp::SyncDir, folder.at("attachments")}),
                log.end());
    }
    auto rows = started.list_pending_operations();
    ASSERT_TRUE(rows.ok());
    EXPECT_TRUE(rows->empty());
  }
}

TEST_F(ServiceTest, QueuedWritesBelongToTheirWorkspace) {
  // A second workspace with its own id, connected below through the same cache file.
  TestWorkspace other(kWorkspaceB);
  connect(service, ws.path());
  std::string ada = queue(create_person(kAda, "Ada"));

  // Another workspace on the same cache neither sees nor replays the row.
  ConnectedWorkspace b = connect(service, other.path());
  // Rows are filtered by workspace id, so B's connect finds nothing to replay and lists no pending
  // rows.
  EXPECT_FALSE(b.replayed.has_value());
  EXPECT_TRUE(pending_ids().empty());
  EXPECT_EQ(snapshot().find(uuid(kAda)), nullptr);
  auto retry = service.retry_queued_writes();
  ASSERT_TRUE(retry.ok());
  EXPECT_EQ(*retry, RetryReport{});
  // B's retry does not write A's row into B's folder.
  EXPECT_FALSE(other.exists(record_path(EntityType::Person, kAda)));

  // Back in its own workspace, the row is still there and goes out at the connect.
  ConnectedWorkspace a = connect(service, ws.path());
  ASSERT_TRUE(a.replayed.has_value());
  // Reconnecting A replays the row that was waiting in the shared cache.
  EXPECT_EQ(a.replayed->committed, std::vector<std::string>{ada});
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kAda)));
  EXPECT_TRUE(pending_ids().empty());
}

TEST_F(ServiceTest, QueuedWritesAreRetriedOnTheTimerUntilTheyGoOut) {
  connect(service, ws.path());
  std::string ada = queue(create_person(kAda, "Ada"));

  // Still unreachable: nothing to report, the row stays.
  fs->fail_always(FsOp::WriteNewFile, ENOSPC);
  // Still failing: the tick gives an empty optional, not a report, and the row stays queued.
  auto tick = service.retry_if_pending();
  ASSERT_TRUE(tick.ok());
  EXPECT_FALSE(tick->has_value());
  EXPECT_EQ(pending_ids(), std::vector<std::string>{ada});

  fs->clear_faults();
  tick = service.retry_if_pending();
  ASSERT_TRUE(tick.ok()) << tick.error().message;
  ASSERT_TRUE(tick->has_value());
  // Only the committed list holds the id; every other list is empty and the final flag is false.
  EXPECT_EQ(**tick, (RetryReport{{ada}, {}, {}, {}, {}, false}));
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kAda)));

  // With nothing pending, a tick does no work and reports nothing.
  tick = service.retry_if_pending();
  ASSERT_TRUE(tick.ok());
  EXPECT_FALSE(tick->has_value());
}

// The removal of an attachment file that could not be flushed waits in the queue like a
// write: it is listed, changes no record of the snapshots, and is retried on the timer until
// its folder is flushed.
TEST_F(ServiceTest, AQueuedRemovalOfAnAttachmentChangesNoRecordAndIsRetried) {
  ws.put(EntityType::Person, kAda, "Ada");
  // An attachment file that no record refers to, so its removal has no record to change.
  ws.write("attachments/" + std::string(kAcme), "private");
  connect(service, ws.path());
  const std::vector<std::string> before = record_keys(snapshot());

  // The file can be unlinked, but flushing its folder fails, so the removal counts as not done.
  fs->fail_always(FsOp::SyncDir, EIO, path_is(ws.at("attachments")));
  WorkspaceWriteResult removed = apply(RemoveAttachmentOperation{uuid(kAcme)});
  ASSERT_TRUE(removed.is_queued());
  const std::string id = std::get<WorkspaceWriteResult::Queued>(removed.value).operation_id;
  // The file is already gone from the folder, yet the removal stays queued until the flush
  // succeeds.
  EXPECT_FALSE(ws.exists("attachments/" + std::string(kAcme)));
  EXPECT_EQ(pending_ids(), std::vector<std::string>{id});
  // A queued attachment removal leaves the snapshot's records as they were.
  EXPECT_EQ(record_keys(snapshot()), before);
  auto tick = service.retry_if_pending();
  ASSERT_TRUE(tick.ok()) << tick.error().message;
  // The flush still fails, so the tick commits nothing and reports nothing.
  EXPECT_FALSE(tick->has_value());
  EXPECT_EQ(pending_ids(), std::vector<std::string>{id});

  fs->clear_faults();
  tick = service.retry_if_pending();
  ASSERT_TRUE(tick.ok()) << tick.error().message;
  ASSERT_TRUE(tick->has_value());
  EXPECT_EQ(**tick, (RetryReport{{id}, {}, {}, {}, {}, false}));
  EXPECT_TRUE(pending_ids().empty());
}

TEST_F(ServiceTest, AConnectReplaysWhatWasQueuedBefore) {
  connect(service, ws.path());
  std::string ada = queue(create_person(kAda, "Ada"));

  // The next start of the program connects the same workspace with the same cache file.
  WorkspaceService restarted{fs, WorkspaceServiceOptions{.watch = false}};
  ConnectedWorkspace connected = connect(restarted, ws.path());
  ASSERT_TRUE(connected.replayed.has_value());
  // The connect's replay commits the one row, with no other outcome.
  EXPECT_EQ(*connected.replayed, (RetryReport{{ada}, {}, {}, {}, {}, false}));
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kAda)));
}

// The manifest's own texts say what is wrong, and the workspace is usable again by itself
// once its folder and manifest are back.
TEST_F(ServiceTest, AVanishedRootOrManifestMakesTheWorkspaceUnavailableUntilItIsBack) {
  ws.put(EntityType::Person, kAda, "Ada");
  connect(service, ws.path());
  const std::string root = ws.path();
  const std::string manifest = ws.read("quillory.workspace.json");
  // Each check must succeed as a call. Unavailability is reported in the value's unavailable
  // field, not as a failed result.
  auto availability = [&] {
    Result<WorkspaceAvailability> seen = service.check_workspace_availability();
    EXPECT_TRUE(seen.ok());
    return seen.ok() ? std::move(seen).value() : WorkspaceAvailability{};
  };
  EXPECT_FALSE(availability().unavailable.has_value());
  EXPECT_EQ(availability().root, root);

  // The manifest deleted: said as the manifest check says it, not as a vanished folder.
  std::filesystem::remove(ws.at("quillory.workspace.json"));
  const CommandError no_manifest =
      CommandError::unavailable("无法解析工作区清单：No such file or directory (os error 2)");
  // A missing manifest gives the manifest-parse error, not the inaccessible-folder error, even
  // though the folder is still there.
  EXPECT_EQ(availability().unavailable, no_manifest);
  EXPECT_EQ(service.load_workspace_snapshot().error(), no_manifest);
  EXPECT_EQ(service.load_scan_issues().error(), no_manifest);
  // Nothing is written, and nothing queued for a folder that is no workspace now.
  EXPECT_EQ(service.apply_workspace_mutation(create_person(kBob, "Bob")).error(), no_manifest);
  EXPECT_FALSE(ws.exists(record_path(EntityType::Person, kBob)));
  EXPECT_TRUE(pending_ids().empty());
  ws.write("quillory.workspace.json", manifest);
  // Writing the manifest back restores the workspace with no reconnect.
  EXPECT_FALSE(availability().unavailable.has_value());
  EXPECT_EQ(name_of(snapshot(), kAda), "Ada");

  // The whole folder gone, then back.
  std::filesystem::rename(root, root + "-away");
  WorkspaceAvailability gone = availability();
  ASSERT_TRUE(gone.unavailable.has_value());
  EXPECT_EQ(*gone.unavailable,
            CommandError::unavailable("工作区不可访问：No such file or directory (os error 2)"));
  // Once the whole folder is gone, the snapshot fails with the folder error reported by the
  // availability check.
  EXPECT_EQ(service.load_workspace_snapshot().error(), *gone.unavailable);
  // A write made meanwhile waits in the queue for this workspace's return.
  WorkspaceWriteResult waiting = apply(create_person(kBob, "Bob"));
  // Unlike a missing manifest, a missing folder leads to the write being queued.
  EXPECT_TRUE(waiting.is_queued());
  std::filesystem::rename(root + "-away", root);
  WorkspaceAvailability back = availability();
  EXPECT_FALSE(back.unavailable.has_value());
  EXPECT_EQ(back.changes, 4u);
  // After the folder returns, the next tick replays Bob's queued create.
  Result<std::optional<RetryReport>> replayed = service.retry_if_pending();
  ASSERT_TRUE(replayed.ok());
  ASSERT_TRUE(replayed->has_value());
  EXPECT_EQ((*replayed)->committed.size(), 1u);
  EXPECT_EQ(name_of(snapshot(), kBob), "Bob");
}

// A manifest changed while the workspace is connected is checked again: when it no longer
// validates, or names another workspace, nothing is written or queued until it is mended.
TEST_F(ServiceTest, AManifestThatNoLongerValidatesStopsEveryWriteAndIsNeverQueuedFor) {
  ws.put(EntityType::Person, kAda, "Ada");
  connect(service, ws.path());
  const std::string manifest = ws.read("quillory.workspace.json");
  ScratchRoot outside;
  // An identical copy of the manifest outside the workspace, used as the target of the symlink
  // case.
  outside.write("quillory.workspace.json", manifest);
  struct Case {
    std::string name;
    std::function<void()> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"another format version",
       [&] {
         ws.write("quillory.workspace.json",
                  R"({"format":"quillory-workspace","format_version":2,"workspace_id":")" +
                      std::string(kWorkspaceA) + R"(","created_at":"2024-05-01T08:30:00Z"})");
       },
       "仅支持 Quillory Workspace Format 1。"},
      {"another workspace", [&] { ws.write("quillory.workspace.json", manifest_text(kWorkspaceB)); },
       "工作区清单已属于另一个工作区。"},
      {"garbage", [&] { ws.write("quillory.workspace.json", "garbage"); }, "工作区清单损坏："},
      {"a folder",
       [&] {
         std::filesystem::remove(ws.at("quillory.workspace.json"));
         // A directory in place of the manifest file makes its read fail with EISDIR.
         ws.make_dirs("quillory.workspace.json");
       },
       "无法读取工作区清单：Is a directory (os error 21)"},
      {"a link to a copy outside",
       [&] {
         std::filesystem::remove(ws.at("quillory.workspace.json"));
         // The content is identical to the real manifest, but the link leads outside the root, and
         // that alone is refused.
         std::filesystem::create_symlink(outside.at("quillory.workspace.json"),
                                         ws.at("quillory.workspace.json"));
       },
       "工作区清单越过工作区边界。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const std::string before = ws.read(record_path(EntityType::Person, kAda));
    Result<WorkspaceWriteResult> refused = service.apply_workspace_mutation(
        update_person(kAda, "Changed", version_of(ws, kAda)));
    ASSERT_FALSE(refused.ok());
    // The messages are compared as prefixes; the garbage case adds parser detail after its prefix.
    EXPECT_EQ(refused.error().message.rfind(c.message, 0), 0u) << refused.error().message;
    // The record file is unchanged, so nothing was written before the refusal.
    EXPECT_EQ(ws.read(record_path(EntityType::Person, kAda)), before);
    EXPECT_TRUE(pending_ids().empty());
    EXPECT_FALSE(service.load_workspace_snapshot().ok());
    Result<WorkspaceAvailability> seen = service.check_workspace_availability();
    ASSERT_TRUE(seen.ok());
    ASSERT_TRUE(seen->unavailable.has_value());
    EXPECT_EQ(seen->unavailable->message.rfind(c.message, 0), 0u);

    // remove_all because the folder case left a directory where the manifest belongs.
    std::filesystem::remove_all(ws.at("quillory.workspace.json"));
    ws.write("quillory.workspace.json", manifest);
    EXPECT_FALSE(service.check_workspace_availability()->unavailable.has_value());
    // After each case the original manifest is back and the records read normally, so the next
    // case starts from a working workspace.
    EXPECT_EQ(name_of(snapshot(), kAda), "Ada");
  }
}

// An update is a write like any other: the manifest is checked first, a vanished folder
// leaves only a queued write to build on, and a record too large is refused before anything
// is written or queued.
TEST_F(ServiceTest, AnUpdateChecksTheWorkspaceAndTheSizeFirst) {
  ws.put(EntityType::Person, kAda, "Ada");
  connect(service, ws.path());
  const std::string root = ws.path();
  const std::string manifest = ws.read("quillory.workspace.json");
  const std::string before = ws.read(record_path(EntityType::Person, kAda));

  // The manifest now names workspace B, so the update is refused before the record is read.
  ws.write("quillory.workspace.json", manifest_text(kWorkspaceB));
  auto refused = service.update_record(EntityType::Person, uuid(kAda), renaming("Ada L.", nullptr));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "工作区清单已属于另一个工作区。");
  EXPECT_EQ(ws.read(record_path(EntityType::Person, kAda)), before);
  EXPECT_TRUE(pending_ids().empty());
  ws.write("quillory.workspace.json", manifest);

  // A name of kMaxRecordFileBytes characters, plus the rest of the record, exceeds the size limit,
  // so the update is refused as validation before it is written or queued.
  auto huge = service.update_record(EntityType::Person, uuid(kAda),
                                    renaming(std::string(kMaxRecordFileBytes, 'a'), nullptr));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), CommandError::validation(std::string(kRecordTooLargeMessage)));
  EXPECT_EQ(ws.read(record_path(EntityType::Person, kAda)), before);
  EXPECT_TRUE(pending_ids().empty());

  std::filesystem::rename(root, root + "-away");
  // The folder's record cannot be read: the folder's absence is the answer.
  auto unreachable = service.update_record(EntityType::Person, uuid(kAda), renaming("Ada L.", nullptr));
  ASSERT_FALSE(unreachable.ok());
  EXPECT_EQ(unreachable.error(),
            CommandError::unavailable("工作区不可访问：No such file or directory (os error 2)"));
  // A record this program queued meanwhile is updated on its queued write, queued again.
  EXPECT_TRUE(apply(create_person(kBob, "Bob")).is_queued());
  auto renamed = service.update_record(EntityType::Person, uuid(kBob), renaming("Bob B.", nullptr));
  ASSERT_TRUE(renamed.ok()) << renamed.error().message;
  EXPECT_TRUE(renamed->is_queued());
  // The rename is merged into Bob's queued create, so there is still only one row.
  EXPECT_EQ(pending_ids().size(), 1u);
  std::filesystem::rename(root + "-away", root);
  Result<std::optional<RetryReport>> replayed = service.retry_if_pending();
  ASSERT_TRUE(replayed.ok());
  // The replay writes Bob with the renamed value; Ada's file was never touched.
  EXPECT_EQ(name_of(snapshot(), kBob), "Bob B.");
  EXPECT_EQ(ws.read(record_path(EntityType::Person, kAda)), before);
}

// No file's content poisons the service: a read that throws inside one file stays that
// file's issue, and every later call works.
TEST_F(ServiceTest, AFileWhoseReadThrowsIsItsOwnIssueAndTheServiceKeepsAnswering) {
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Person, kBob, "Bob");
  auto throwing = std::make_shared<ThrowingFileSystem>();
  throwing->throw_on_read = record_path(EntityType::Person, kBob);
  WorkspaceService guarded{throwing, WorkspaceServiceOptions{.watch = false}};
  ASSERT_TRUE(guarded.connect_workspace(ws.path()).ok());
  // Two rounds show that the failure does not linger: each snapshot reports it again as an issue
  // on that file only.
  for (int round = 0; round < 2; ++round) {
    Result<WorkspaceSnapshot> seen = guarded.load_workspace_snapshot();
    ASSERT_TRUE(seen.ok()) << seen.error().message;
    EXPECT_EQ(record_keys(*seen), (std::vector<std::string>{key(EntityType::Person, kAda)}));
    ASSERT_EQ(seen->issues.size(), 1u);
    // The thrown bad_alloc becomes a CorruptData issue on Bob's path instead of failing the
    // snapshot.
    EXPECT_EQ(seen->issues[0], (ScanIssue{record_path(EntityType::Person, kBob),
                                          "无法解码文件：std::bad_alloc", ErrorCode::CorruptData}));
  }
  EXPECT_TRUE(guarded.is_workspace_connected());
  // After the throwing reads, the service still accepts writes.
  EXPECT_TRUE(guarded.apply_workspace_mutation(create_person(kAcme, "Acme")).ok());
}

TEST_F(ServiceTest, AFailureInsideTheServicePoisonsItWithoutEscaping) {
  ws.put(EntityType::Person, kAda, "Ada");
  auto throwing = std::make_shared<ThrowingFileSystem>();
  WorkspaceService guarded{throwing, WorkspaceServiceOptions{.watch = false}};

  // Before the lock: answered, and the service stays usable.
  throwing->throw_on_canonicalize = true;
  // The throw happens while the connect resolves its root, before the service has taken its lock.
  // It is reported as an Internal error and leaves nothing broken.
  auto refused = guarded.connect_workspace(ws.path());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, ErrorCode::Internal);
  throwing->throw_on_canonicalize = false;
  ASSERT_TRUE(guarded.connect_workspace(ws.path()).ok());

  throwing->throw_on_list = true;
  // This throw happens inside the snapshot's listing, while the lock is held. The exception
  // becomes an internal error carrying the thrown text.
  auto failed = guarded.load_workspace_snapshot();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), CommandError::internal("服务锁异常：boom"));

  throwing->throw_on_list = false;
  // With the throw switched off again, the service still counts as disconnected and hands out no
  // receiver.
  EXPECT_FALSE(guarded.is_workspace_connected());
  EXPECT_FALSE(guarded.take_change_receiver().has_value());
  const CommandError poisoned =
      CommandError::internal("服务锁异常：poisoned lock: another task failed inside");
  // From then on, each call shown, connect included, answers with the poisoned-lock error.
  EXPECT_EQ(guarded.load_workspace_snapshot().error(), poisoned);
  EXPECT_EQ(guarded.list_pending_operations().error(), poisoned);
  EXPECT_EQ(guarded.retry_if_pending().error(), poisoned);
  EXPECT_EQ(guarded.connect_workspace(ws.path()).error(), poisoned);
}

TEST(ServiceErrors, CarryTheirMessagesAndCodes) {
  // Both internal errors carry false as their last argument, and the not-connected error carries
  // true.
  EXPECT_EQ(lock_poisoned_error(),
            CommandError(ErrorCode::Internal, "服务锁异常：poisoned lock: another task failed inside",
                         false));
  EXPECT_EQ(not_connected_error(),
            CommandError(ErrorCode::WorkspaceUnavailable, "Workspace 未连接。", true));
  EXPECT_EQ(missing_outcome_error(),
            CommandError(ErrorCode::Internal, "写入完成但缺少 MutationOutcome。", false));
}

TEST(SetDocumentField, ReplacesAnEarlierValueAndKeepsTheKeysSorted) {
  EntityDocument document = record(EntityType::Person, kAda, "Ada");
  // "importance" sorts before "name", so it is inserted ahead of the existing name field.
  set_document_field(document, "importance", json::Value::integer(3));
  set_document_field(document, "name", json::Value("Ada Lovelace"));
  ASSERT_EQ(document.fields.size(), 2u);
  EXPECT_EQ(document.fields[0].key, "importance");
  // Setting "name" replaces the value record() gave it, leaving two fields.
  EXPECT_EQ(document.fields[1], (json::Member{"name", json::Value("Ada Lovelace")}));
}

}  // namespace
}  // namespace quillory
