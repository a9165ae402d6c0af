// The snapshot a connection keeps between reads, brought up to date from the watcher's
// events, against a fresh scan of the same folder.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "storage/fault_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/scan.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;

class LiveSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ws.path().empty());
    // The folders are there from the start: a folder made later is listed by the watcher
    // too, on its own time, which would blur the counts below.
    ws.make_dirs("people");
    ws.make_dirs("tags");
    ws.make_dirs("organizations");
    auto connected = service.connect_workspace(ws.path());
    ASSERT_TRUE(connected.ok()) << connected.error().message;
    receiver = service.take_change_receiver();
    ASSERT_TRUE(receiver.has_value());
    // Until the watcher follows events every read looks at everything, which would prove
    // nothing here.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
      auto availability = service.check_workspace_availability();
      ASSERT_TRUE(availability.ok());
      if (availability->watch_mode == WatchMode::Events) break;
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the watcher never followed events";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(service.load_workspace_snapshot().ok());
  }

  WorkspaceSnapshot fresh() {
    auto scanned = scan_workspace(ws.path());
    EXPECT_TRUE(scanned.ok());
    return scanned.ok() ? std::move(scanned).value() : WorkspaceSnapshot{};
  }

  TestWorkspace ws;
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(default_file_system());
  WorkspaceService service{fs, patient_options()};
  std::optional<ChangeReceiver> receiver;
};

// One seeded run of outside edits, own writes, deletes and renames; after every step the
// kept snapshot must equal a fresh scan at once, with no waiting for the watcher.
TEST_F(LiveSnapshotTest, EqualsAFreshScanAfterARandomSeriesOfChanges) {
  std::mt19937_64 random(20261214);
  std::vector<std::string> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(random_id(random));
  auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
  auto person_file = [&](const std::string& id) { return record_path(EntityType::Person, id); };
  for (const std::string& id : ids) {
    if (pick(2) == 0) ws.put(EntityType::Person, id, "first " + id.substr(0, 4));
  }
  ws.put(EntityType::Tag, kTag, "tag");
  ws.make_dirs("outside");

  for (int step = 0; step < 160; ++step) {
    const std::string& id = ids[pick(ids.size())];
    const std::string& other = ids[pick(ids.size())];
    std::string what;
    std::error_code ignored;
    switch (pick(14)) {
      case 0:
        what = "outside write of " + id;
        ws.put(record(EntityType::Person, id, "name " + std::to_string(step), 1 + pick(3)));
        break;
      case 1:
        what = "undecodable " + id;
        ws.write(person_file(id), "---\nnot: [closed\n");
        break;
      case 2:
        what = "outside delete of " + id;
        std::filesystem::remove(ws.at(person_file(id)), ignored);
        break;
      case 3:
        what = "rename out of the folder " + id;
        std::filesystem::rename(ws.at(person_file(id)), ws.at("outside/" + id + ".md"), ignored);
        break;
      case 4:
        what = "rename into the folder " + id;
        std::filesystem::rename(ws.at("outside/" + id + ".md"), ws.at(person_file(id)), ignored);
        break;
      case 5:
        what = "copy " + id + " over " + other + " (a duplicate or a mismatched name)";
        std::filesystem::copy_file(ws.at(person_file(id)), ws.at(person_file(other)),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        break;
      case 6:
        what = "tombstone of " + id + " from another device";
        ws.put_tombstone("person", id);
        break;
      case 7:
        what = "tombstone of " + id + " taken away";
        std::filesystem::remove(ws.at("system/tombstones/person/" + id + ".json"), ignored);
        break;
      case 8: {
        what = "own write of " + id;
        auto current = read_entity_file(ws.path(), person_file(id));
        QueuedWorkspaceOperation operation =
            current.ok() ? update_person(id, "own " + std::to_string(step), current->version)
                         : create_person(id, "own " + std::to_string(step));
        (void)service.apply_workspace_mutation(std::move(operation));
        break;
      }
      case 9:
        what = "own delete of " + id;
        (void)service.apply_workspace_mutation(delete_person(id));
        break;
      case 10:
        if (pick(2) == 0) {
          what = "tags folder removed";
          std::filesystem::remove_all(ws.at("tags"), ignored);
        } else {
          what = "tags folder made again";
          ws.put(EntityType::Tag, kTag, "tag " + std::to_string(step));
        }
        break;
      case 11:
        // Organizations come before people: the record takes the id from the person.
        what = "organization with the id of " + id;
        ws.put(EntityType::Organization, id, "org " + std::to_string(step));
        break;
      case 12:
        what = "organization " + id + " gone";
        std::filesystem::remove(ws.at(record_path(EntityType::Organization, id)), ignored);
        break;
      default:
        what = "stray entries";
        ws.write("people/.hidden-" + std::to_string(step), "x");
        ws.make_dirs("people/folder-" + std::to_string(pick(3)) + ".md");
        ws.write("system/tombstones/stray-" + std::to_string(pick(3)), "x");
        break;
    }
    auto live = service.load_workspace_snapshot();
    ASSERT_TRUE(live.ok()) << live.error().message;
    expect_same_snapshot(*live, fresh(), "step " + std::to_string(step) + ": " + what);
    if (HasFatalFailure()) return;
  }
}

TEST_F(LiveSnapshotTest, AReadAfterOneChangeReadsThatFileAndListsNoFolder) {
  ws.put(EntityType::Person, kAda, "Ada");
  ASSERT_TRUE(service.load_workspace_snapshot().ok());
  const size_t lists = fs->calls(FsOp::ListBeneath);
  const size_t reads = fs->calls(FsOp::ReadBeneath);
  ws.put(EntityType::Person, kBob, "Bob");
  auto snapshot = service.load_workspace_snapshot();
  ASSERT_TRUE(snapshot.ok());
  EXPECT_EQ(name_of(*snapshot, kBob), "Bob");
  EXPECT_EQ(name_of(*snapshot, kAda), "Ada");
  EXPECT_EQ(fs->calls(FsOp::ListBeneath), lists);
  EXPECT_EQ(fs->calls(FsOp::ReadBeneath), reads + 1) << [&] {
    std::string read;
    for (const FsCall& call : fs->call_log()) {
      if (call.op == FsOp::ReadBeneath) read += call.path + "\n";
    }
    return read;
  }();

  // The watcher looks at each changed file once more before it reports it, on its own time
  // (on a busy machine after the read above): let it report both, then take what the read
  // above left.
  ASSERT_TRUE(await_reported(*receiver, {record_path(EntityType::Person, kAda),
                                         record_path(EntityType::Person, kBob)}));
  ASSERT_TRUE(service.load_shared_snapshot().ok());

  // Nothing changed: the same snapshot, and no file opened, looked at or listed beyond the
  // root and its manifest.
  const std::vector<FsCall> before = fs->call_log();
  auto first = service.load_shared_snapshot();
  auto second = service.load_shared_snapshot();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->get(), second->get());
  const std::vector<FsCall> after = fs->call_log();
  EXPECT_LE(after.size() - before.size(), 4u);
  for (size_t i = before.size(); i < after.size(); ++i) {
    EXPECT_NE(after[i].op, FsOp::ListBeneath) << after[i].path;
    EXPECT_NE(after[i].op, FsOp::ReadBeneath);
  }
}

// What connecting looks at serves the first read: with the watcher's watches in place
// before the connect's own look, nothing is read or listed again until something changes.
TEST(ConnectSnapshotTest, TheFirstReadAndCountAfterAConnectLookAtNothingAgain) {
  TestWorkspace ws;
  ws.make_dirs("tags");
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Person, kBob, "Bob");
  auto fs = std::make_shared<FaultFileSystem>(default_file_system());
  WorkspaceService service{fs, patient_options()};
  ASSERT_TRUE(service.connect_workspace(ws.path()).ok());
  // The watcher's own first look lists folders on its thread: let it end first.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (true) {
    auto availability = service.check_workspace_availability();
    ASSERT_TRUE(availability.ok());
    if (availability->watch_mode == WatchMode::Events) break;
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the watcher never followed events";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const size_t reads = fs->calls(FsOp::ReadBeneath);
  const size_t lists = fs->calls(FsOp::ListBeneath);
  auto snapshot = service.load_workspace_snapshot();
  ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
  expect_same_snapshot(*snapshot, scan_workspace(ws.path()).value(), "first read");
  const std::array<std::string_view, 2> folders = {"people", "tags"};
  auto counted = service.count_kept_entries(folders, [](std::string_view) { return true; });
  ASSERT_TRUE(counted.ok() && counted->has_value());
  EXPECT_EQ(**counted, (WorkspaceService::EntryCounts{2, 0}));
  EXPECT_EQ(fs->calls(FsOp::ReadBeneath), reads);
  EXPECT_EQ(fs->calls(FsOp::ListBeneath), lists);
}

// Changes made while the connect's look is under way, to a file it already read, in a folder
// it already listed and in one it found missing: the next read has every one of them.
TEST(ConnectSnapshotTest, AChangeMadeDuringTheConnectsLookReachesTheNextRead) {
  TestWorkspace ws;
  ws.put(EntityType::Person, kAda, "Ada");
  auto hooked = std::make_shared<workspace_test::HookFileSystem>(default_file_system());
  hooked->on(workspace_test::HookFileSystem::When::After, FsOp::ReadBeneath,
             path_ends_with(std::string(kAda) + ".md"), 1, [&] {
               ws.put(EntityType::Person, kAda, "Ada Lovelace");
               ws.put(EntityType::Person, kBob, "Bob");
               ws.put(EntityType::Tag, kTag, "friends");
               // Time for the watcher to take the events in before the look ends: a connect
               // that cleared its journal only afterwards would lose them.
               std::this_thread::sleep_for(std::chrono::milliseconds(200));
             });
  WorkspaceService service{hooked};
  ASSERT_TRUE(service.connect_workspace(ws.path()).ok());
  ASSERT_EQ(hooked->pending(), 0u) << "the connect never read the record";
  auto snapshot = service.load_workspace_snapshot();
  ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
  EXPECT_EQ(name_of(*snapshot, kAda), "Ada Lovelace");
  EXPECT_EQ(name_of(*snapshot, kBob), "Bob");
  EXPECT_EQ(name_of(*snapshot, kTag), "friends");
  expect_same_snapshot(*snapshot, scan_workspace(ws.path()).value(), "after the connect");
}

}  // namespace
}  // namespace quillory
