#include "storage/folder_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <atomic>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/forwarding_file_system.h"
#include "storage/notify_test_support.h"
#include "storage/watcher_test_support.h"

namespace quillory {
namespace {

using namespace std::chrono_literals;
using watcher_test::ScratchFolder;
using watcher_test::SwitchedNotifySource;
using Kind = WorkspaceChangeKind;

// A short interval keeps the tests quick; the patience bounds only a broken watcher.
constexpr auto kInterval = 20ms;
constexpr auto kPatience = 10s;

// Every behaviour holds whether the watcher follows kernel events or, refused them, polls.
class FolderWatcherTest : public ::testing::TestWithParam<WatchMode> {
 protected:
  // The options of the mode under test: polling is what a refused watch leaves.
  WatcherOptions options() {
    WatcherOptions out;
    out.interval = kInterval;
    out.source = source;
    out.journal = journal;
    if (GetParam() == WatchMode::Polling) source->refuse_watch = ENOSPC;
    return out;
  }

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    dir.make_dirs("people");
    dir.make_dirs("tags");
  }

  void TearDown() override {
    // Let the thread finish before the folder goes away.
    if (started) stop_and_drain();
  }

  // Starts the watcher and returns once its baseline is taken: the thread takes it on its
  // own, and a change made before that would silently become part of it. The eleventh
  // folder listing belongs to the first pass after the baseline.
  void start() { start_with(options()); }
  void start_with(WatcherOptions chosen) {
    auto result = start_workspace_watcher(dir.path(), std::move(chosen), fs);
    ASSERT_TRUE(result.ok()) << result.error().message;
    started.emplace(std::move(result).value());
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (fs->calls(FsOp::ListBeneath) <= 10 || started->watcher.mode() == WatchMode::Starting) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the watcher never looked";
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(started->watcher.mode(), GetParam());
  }

  WorkspaceChangeBatch next_batch() {
    auto batch = started->receiver.receive_for(kPatience);
    if (!batch) {
      ADD_FAILURE() << "no batch arrived";
      return {};
    }
    return std::move(batch).value();
  }

  // Drops the handle; answers how many batches came before the channel closed.
  int stop_and_drain() {
    ChangeReceiver receiver = std::move(started->receiver);
    started.reset();
    int batches = 0;
    while (true) {
      auto batch = receiver.receive_for(kPatience);
      if (!batch) {
        EXPECT_EQ(batch.error(), ChannelError::Closed);
        return batches;
      }
      ++batches;
    }
  }

  ScratchFolder dir;
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(default_file_system());
  std::optional<StartedWatcher> started;
  std::shared_ptr<SwitchedNotifySource> source = std::make_shared<SwitchedNotifySource>();
  std::shared_ptr<ChangeJournal> journal = std::make_shared<ChangeJournal>();
};

INSTANTIATE_TEST_SUITE_P(Modes, FolderWatcherTest,
                         ::testing::Values(WatchMode::Events, WatchMode::Polling),
                         [](const ::testing::TestParamInfo<WatchMode>& info) {
                           return info.param == WatchMode::Events ? "Events" : "Polling";
                         });

TEST_P(FolderWatcherTest, ReportsCreatedModifiedAndRemovedOneBatchEach) {
  start();
  dir.write("people/ada.md", "v1");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/ada.md"}}));
  dir.write("people/ada.md", "v2");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Modified, "people/ada.md"}}));
  dir.remove("people/ada.md");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Removed, "people/ada.md"}}));
}

// Each case does something the watcher must not report, then creates a marker file: the
// first batch must hold the marker alone.
TEST_P(FolderWatcherTest, IgnoresWhatIsNotAnEntityFileChange) {
  dir.write("people/same.md", "unchanged");
  dir.write("people/sub/deep.md", "v1");
  dir.make_dirs("synced/projects");
  dir.symlink(dir.at("synced/projects"), "projects");
  dir.make_fifo("people/pipe");
  start();
  struct Case {
    const char* name;
    void (*act)(const ScratchFolder&);
  };
  const Case cases[] = {
      {"a read", [](const ScratchFolder& d) { (void)std::ifstream(d.at("people/same.md")).get(); }},
      {"behind a linked folder", [](const ScratchFolder& d) { d.write("synced/projects/p.md", "p"); }},
      {"dot file", [](const ScratchFolder& d) { d.write("people/.draft.md", "x"); }},
      {"subfolder file", [](const ScratchFolder& d) { d.write("people/sub/deep.md", "v2"); }},
      {"tombstone", [](const ScratchFolder& d) { d.write("system/tombstones/t.json", "{}"); }},
      {"attachment", [](const ScratchFolder& d) { d.write("attachments/a/photo.png", "x"); }},
      {"root file", [](const ScratchFolder& d) { d.write("workspace.json", "{}"); }},
  };
  int marker = 0;
  for (const Case& c : cases) {
    c.act(dir);
    const std::string name = "tags/marker-" + std::to_string(marker++) + ".json";
    dir.write(name, "{}");
    EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, name}})) << c.name;
  }
}

TEST_P(FolderWatcherTest, DeletingTheWorkspaceRemovesEveryFile) {
  dir.write("people/a.md", "a");
  dir.write("people/b.md", "b");
  dir.write("tags/t.json", "t");
  const std::string root = dir.path();
  start();
  // One rename makes the whole folder vanish at once, as a delete does for the watcher.
  // Usually one batch reports it all. A pass that was half done at that moment lists a
  // file and then finds it unreadable (Modified), or misses only some of the folders, so
  // batches are gathered until every file has been reported Removed.
  std::filesystem::rename(root, root + "-gone");
  std::map<std::string, Kind> last;
  auto removed = [&] {
    return std::count_if(last.begin(), last.end(),
                         [](const auto& entry) { return entry.second == Kind::Removed; });
  };
  while (removed() < 3) {
    const WorkspaceChangeBatch batch = next_batch();
    if (batch.empty()) break;
    for (const WorkspaceChange& change : batch) {
      EXPECT_NE(change.kind, Kind::Created) << change.path;
      last[change.path] = change.kind;
    }
  }
  const std::map<std::string, Kind> expected = {{"people/a.md", Kind::Removed},
                                                {"people/b.md", Kind::Removed},
                                                {"tags/t.json", Kind::Removed}};
  EXPECT_EQ(last, expected);
  stop_and_drain();
  std::filesystem::rename(root + "-gone", root);
}

TEST_P(FolderWatcherTest, AFifoOrAHugeFileAppearingNeverStallsTheWatcher) {
  start();
  dir.make_fifo("people/pipe");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/pipe"}}));
  // Grown to its size under a hidden name, then renamed, as a sync tool brings a file in: it
  // appears whole, in one change, however long the test itself takes between the steps.
  {
    std::ofstream(dir.at("people/.huge.md.part"));
  }
  std::filesystem::resize_file(dir.at("people/.huge.md.part"), uint64_t{1} << 40);
  std::filesystem::rename(dir.at("people/.huge.md.part"), dir.at("people/huge.md"));
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/huge.md"}}));
  dir.write("people/after.md", "x");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/after.md"}}));
  EXPECT_EQ(fs->calls(FsOp::ReadBeneath) + fs->calls(FsOp::ReadFile), 0u);
}

TEST_P(FolderWatcherTest, AChangeOfAttributesAloneIsModified) {
  dir.write("people/a.md", "content");
  start();
  std::filesystem::permissions(dir.at("people/a.md"), std::filesystem::perms::owner_read);
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Modified, "people/a.md"}}));
}

// Throws from the folder listings while armed: a look that fails.
class ThrowingListings final : public ForwardingFileSystem {
 public:
  ThrowingListings() : ForwardingFileSystem(default_file_system()) {}

  std::atomic<int> throws{0};
  std::atomic<int> listed{0};  // listings that did not throw

  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    if (throws.load() > 0) {
      --throws;
      throw std::runtime_error("listing failed");
    }
    ++listed;
    return inner().list_beneath(root, relative);
  }
};

TEST_P(FolderWatcherTest, AFailingLookIsReportedAndTheWatcherGoesOn) {
  auto throwing = std::make_shared<ThrowingListings>();
  // The first look fails too: the thread must not end, nor lose what changes meanwhile.
  throwing->throws = 3;
  auto result = start_workspace_watcher(dir.path(), options(), throwing);
  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!result->watcher.failure()) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the failure was never reported";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(*result->watcher.failure(), "文件夹监听出错，已重新开始：listing failed");
  // A change made before the new baseline is taken would become part of it; as in start(),
  // the eleventh good listing belongs to the first pass after that baseline.
  while (throwing->throws.load() > 0 || throwing->listed.load() <= 10 ||
         result->watcher.mode() != GetParam()) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the watcher never looked again";
    std::this_thread::sleep_for(1ms);
  }
  dir.write("people/later.md", "x");
  auto batch = result->receiver.receive_for(kPatience);
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, (WorkspaceChangeBatch{{Kind::Created, "people/later.md"}}));
  ChangeReceiver receiver = std::move(result->receiver);
  result.value().watcher = WorkspaceWatcher("", kInterval, nullptr);
  while (receiver.receive_for(kPatience).ok()) {
  }
}

TEST_P(FolderWatcherTest, DroppingTheHandleClosesTheChannelAfterAtMostOneBatch) {
  start();
  dir.write("people/a.md", "a");
  EXPECT_EQ(next_batch().size(), 1u);
  dir.write("people/b.md", "b");  // may or may not make it into a last batch
  EXPECT_LE(stop_and_drain(), 1);
}

TEST_P(FolderWatcherTest, HandleHoldsTheCanonicalRootAndTheInterval) {
  const std::string link = dir.path() + "-link";
  std::filesystem::create_symlink(dir.path(), link);
  auto result = start_workspace_watcher(link + "/./people/..");
  std::filesystem::remove(link);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->watcher.root(), dir.path());
  EXPECT_EQ(result->watcher.interval(), std::chrono::milliseconds(2000));
}

TEST_P(FolderWatcherTest, StartFailsOnAMissingPathOrAFile) {
  dir.write("plain.txt", "x");
  struct Case {
    std::string path;
    ErrorCode code;
    std::string message;
    bool retryable;
  };
  const Case cases[] = {
      {dir.at("missing"), ErrorCode::WorkspaceUnavailable,
       "无法解析监听路径：No such file or directory (os error 2)", true},
      {dir.at("plain.txt"), ErrorCode::Validation, "监听路径不是文件夹。", false},
  };
  for (const Case& c : cases) {
    auto result = start_workspace_watcher(c.path, kInterval);
    ASSERT_FALSE(result.ok()) << c.path;
    EXPECT_EQ(result.error().code, c.code) << c.path;
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_EQ(result.error().retryable, c.retryable);
    EXPECT_TRUE(result.error().context.empty());
  }
}


TEST_P(FolderWatcherTest, SeesRenamesIntoAndOutOfAFolder) {
  dir.write("outside/a.md", "a");
  dir.write("people/b.md", "b");
  start();
  std::filesystem::rename(dir.at("outside/a.md"), dir.at("people/a.md"));
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/a.md"}}));
  std::filesystem::rename(dir.at("people/b.md"), dir.at("outside/b.md"));
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Removed, "people/b.md"}}));
}

TEST_P(FolderWatcherTest, FollowsAnEntityFolderThatComesAndGoes) {
  start();
  // Made with a file already in it: the file is there before any watch on the folder.
  dir.make_dirs(".new-projects");
  dir.write(".new-projects/p.json", "p");
  std::filesystem::rename(dir.at(".new-projects"), dir.at("projects"));
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "projects/p.json"}}));
  dir.write("projects/q.json", "q");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "projects/q.json"}}));
  std::filesystem::remove_all(dir.at("projects"));
  std::map<std::string, Kind> last;
  while (last.size() < 2) {
    for (const WorkspaceChange& change : next_batch()) last[change.path] = change.kind;
    if (HasFailure()) return;
  }
  EXPECT_EQ(last, (std::map<std::string, Kind>{{"projects/p.json", Kind::Removed},
                                               {"projects/q.json", Kind::Removed}}));
}

TEST_P(FolderWatcherTest, EveryChangedPathReachesTheJournalTombstonesIncluded) {
  dir.make_dirs("system/tombstones/person");
  start();
  (void)journal->drain();
  dir.write("people/a.md", "a");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/a.md"}}));
  dir.write("system/tombstones/person/t.json", "{}");
  dir.write("tags/marker.json", "{}");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "tags/marker.json"}}));
  ChangeJournal::Drained drained = journal->drain();
  if (GetParam() == WatchMode::Polling) {
    // Polling cannot vouch for every change: the reader looks at everything.
    EXPECT_TRUE(drained.everything);
    return;
  }
  EXPECT_FALSE(drained.everything);
  EXPECT_TRUE(drained.paths.contains("people/a.md"));
  EXPECT_TRUE(drained.paths.contains("system/tombstones/person/t.json"));
  EXPECT_TRUE(drained.paths.contains("tags/marker.json"));
}

TEST_P(FolderWatcherTest, ACaughtUpJournalHoldsEveryChangeFinishedBeforeTheRequest) {
  start();
  (void)journal->drain();
  for (int round = 0; round < 50; ++round) {
    const std::string path = "people/p" + std::to_string(round) + ".md";
    dir.write(path, "x");
    ASSERT_TRUE(journal->catch_up(kPatience));
    ChangeJournal::Drained drained = journal->drain();
    if (GetParam() == WatchMode::Polling) {
      ASSERT_TRUE(drained.everything);
      continue;
    }
    ASSERT_FALSE(drained.everything) << round;
    EXPECT_TRUE(drained.paths.contains(path)) << round;
  }
}

// A reader about to look at the whole folder waits for the watches, not for the watcher's
// first look: every change made once they are in place reaches the journal.
TEST_P(FolderWatcherTest, OnceCompleteTheJournalHoldsEveryLaterChange) {
  auto result = start_workspace_watcher(dir.path(), options(), fs);
  ASSERT_TRUE(result.ok()) << result.error().message;
  started.emplace(std::move(result).value());
  if (GetParam() == WatchMode::Polling) {
    // Events cannot serve: the reader hears so rather than waiting for nothing.
    EXPECT_FALSE(journal->await_complete(kPatience));
    EXPECT_TRUE(journal->drain().everything);
    return;
  }
  ASSERT_TRUE(journal->await_complete(kPatience));
  (void)journal->drain();
  // At once, while the watcher may still be taking its first look.
  dir.write("people/early.md", "x");
  dir.make_dirs("organizations");
  dir.write("organizations/o.md", "x");
  ASSERT_TRUE(journal->catch_up(kPatience));
  ChangeJournal::Drained drained = journal->drain();
  EXPECT_FALSE(drained.everything);
  EXPECT_TRUE(drained.paths.contains("people/early.md"));
  // A folder that appeared is looked at whole by the reader.
  EXPECT_TRUE(drained.paths.contains("organizations"));
}

TEST_P(FolderWatcherTest, AskedForANudgeItSendsAnEmptyBatch) {
  start();
  started->watcher.nudge();
  EXPECT_EQ(next_batch(), WorkspaceChangeBatch{});
}

TEST(FolderWatcherEvents, IdleItLooksAtNothingAndAManifestChangeIsANudge) {
  ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  dir.make_dirs("people");
  auto fs = std::make_shared<FaultFileSystem>(default_file_system());
  auto source = std::make_shared<SwitchedNotifySource>();
  WatcherOptions options;
  options.interval = kInterval;
  options.source = source;
  auto started = start_workspace_watcher(dir.path(), options, fs);
  ASSERT_TRUE(started.ok());
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  // Once following events and waiting on its queue, its first look is done, however long
  // that look took on a busy machine: measured from there.
  while (started->watcher.mode() != WatchMode::Events || source->waits() == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "events were never used";
    std::this_thread::sleep_for(1ms);
  }
  const size_t looks = fs->call_log().size();
  // Polling would have looked about twenty times by now.
  std::this_thread::sleep_for(kInterval * 20);
  EXPECT_EQ(fs->call_log().size(), looks);
  dir.write("quillory.workspace.json", "{}");
  auto batch = started->receiver.receive_for(kPatience);
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, WorkspaceChangeBatch{});
}

TEST(FolderWatcherEvents, TheSweepRepairsWhatAnOverflowedQueueLost) {
  ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  dir.make_dirs("people");
  auto source = std::make_shared<SwitchedNotifySource>();
  auto journal = std::make_shared<ChangeJournal>();
  WatcherOptions options;
  options.sweep = 300ms;
  options.source = source;
  options.journal = journal;
  auto started = start_workspace_watcher(dir.path(), options);
  ASSERT_TRUE(started.ok());
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (started->watcher.mode() != WatchMode::Events) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "events were never used";
    std::this_thread::sleep_for(1ms);
  }
  (void)journal->drain();
  source->lose_events = true;
  dir.write("people/lost.md", "x");
  dir.make_dirs("tags");
  dir.write("tags/lost-too.json", "x");
  source->overflow();
  // Both come back with the sweep: in one batch, or in two when a sweep fell between the
  // writes (the test's own steps are slow on a busy machine).
  std::map<std::string, Kind> found;
  while (found.size() < 2) {
    auto batch = started->receiver.receive_for(kPatience);
    ASSERT_TRUE(batch.ok());
    for (const WorkspaceChange& change : *batch) found[change.path] = change.kind;
  }
  EXPECT_EQ(found, (std::map<std::string, Kind>{{"people/lost.md", Kind::Created},
                                                {"tags/lost-too.json", Kind::Created}}));
  // The overflow tells the journal's reader to look at everything, once the watcher read it.
  ASSERT_TRUE(journal->catch_up(kPatience));
  EXPECT_TRUE(journal->drain().everything);
  // The folder that appeared unseen is watched from the sweep on.
  source->lose_events = false;
  dir.write("tags/seen.json", "x");
  auto batch = started->receiver.receive_for(kPatience);
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, (WorkspaceChangeBatch{{Kind::Created, "tags/seen.json"}}));
}

// Where events cannot serve, the watcher polls, and the journal says it cannot vouch.
TEST(FolderWatcherEvents, FallsBackToPollingWhereEventsCannotServe) {
  struct Case {
    const char* name;
    void (*refuse)(SwitchedNotifySource&);
  };
  const Case cases[] = {
      {"no event queue", [](SwitchedNotifySource& s) { s.refuse_open = EMFILE; }},
      {"watch limit reached", [](SwitchedNotifySource& s) { s.refuse_watch = ENOSPC; }},
      {"one folder refused",
       [](SwitchedNotifySource& s) {
         s.refused_suffix = "/tags";
         s.refuse_watch = EACCES;
       }},
      {"user-space file system", [](SwitchedNotifySource& s) { s.file_system = 0x65735546; }},
      {"network file system", [](SwitchedNotifySource& s) { s.file_system = 0x6969; }},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    ASSERT_TRUE(dir.ok());
    dir.make_dirs("people");
    dir.make_dirs("tags");
    auto source = std::make_shared<SwitchedNotifySource>();
    c.refuse(*source);
    auto journal = std::make_shared<ChangeJournal>();
    WatcherOptions options;
    options.interval = kInterval;
    options.source = source;
    options.journal = journal;
    // A slow listing of the folder written below, as on a loaded machine: a mode told
    // before its first look would let the write below land inside that look, and no change
    // would ever be told.
    auto slow = std::make_shared<FaultFileSystem>(default_file_system());
    slow->delay_always(FsOp::ListBeneath, 100ms, path_ends_with("/people"));
    auto started = start_workspace_watcher(dir.path(), options, slow);
    ASSERT_TRUE(started.ok()) << c.name;
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (started->watcher.mode() == WatchMode::Starting) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << c.name;
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(started->watcher.mode(), WatchMode::Polling) << c.name;
    dir.write("people/a.md", "a");
    auto batch = started->receiver.receive_for(kPatience);
    ASSERT_TRUE(batch.ok()) << c.name;
    EXPECT_EQ(*batch, (WorkspaceChangeBatch{{Kind::Created, "people/a.md"}})) << c.name;
    EXPECT_FALSE(journal->complete()) << c.name;
    EXPECT_TRUE(journal->drain().everything) << c.name;
    ChangeReceiver receiver = std::move(started->receiver);
    started.value().watcher = WorkspaceWatcher("", kInterval, nullptr);
    while (receiver.receive_for(kPatience).ok()) {
    }
  }
}

TEST(FolderWatcherEvents, ALostRootIsWatchedAgainOnceItIsBack) {
  ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  dir.make_dirs("people");
  dir.write("quillory.workspace.json", "{}");
  dir.write("people/a.md", "a");
  const std::string root = dir.path();
  WatcherOptions options;
  options.interval = kInterval;
  auto started = start_workspace_watcher(root, options);
  ASSERT_TRUE(started.ok());
  auto wait_for = [&](WatchMode mode) {
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (started->watcher.mode() != mode) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  };
  ASSERT_TRUE(wait_for(WatchMode::Events));
  std::filesystem::rename(root, root + "-gone");
  auto batch = started->receiver.receive_for(kPatience);
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, (WorkspaceChangeBatch{{Kind::Removed, "people/a.md"}}));
  batch = started->receiver.receive_for(kPatience);
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, WorkspaceChangeBatch{});
  EXPECT_TRUE(wait_for(WatchMode::RootLost));
  std::filesystem::rename(root + "-gone", root);
  ASSERT_TRUE(wait_for(WatchMode::Events));
  std::map<std::string, Kind> last;
  while (last.empty()) {
    batch = started->receiver.receive_for(kPatience);
    ASSERT_TRUE(batch.ok());
    for (const WorkspaceChange& change : *batch) last[change.path] = change.kind;
  }
  EXPECT_EQ(last, (std::map<std::string, Kind>{{"people/a.md", Kind::Created}}));
  dir.write("people/b.md", "b");
  do {
    batch = started->receiver.receive_for(kPatience);
  } while (batch.ok() && batch->empty());
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, (WorkspaceChangeBatch{{Kind::Created, "people/b.md"}}));
}

}  // namespace
}  // namespace quillory
