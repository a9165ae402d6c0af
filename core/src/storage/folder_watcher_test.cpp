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
#include "storage/watcher_test_support.h"

namespace quillory {
namespace {

using namespace std::chrono_literals;
using watcher_test::ScratchFolder;
using Kind = WorkspaceChangeKind;

// A short interval keeps the tests quick; the patience bounds only a broken watcher.
constexpr auto kInterval = 20ms;
constexpr auto kPatience = 10s;

class FolderWatcherTest : public ::testing::Test {
 protected:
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
  void start() {
    auto result = start_workspace_watcher(dir.path(), kInterval, fs);
    ASSERT_TRUE(result.ok()) << result.error().message;
    started.emplace(std::move(result).value());
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (fs->calls(FsOp::ListBeneath) <= 10) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the watcher never looked";
      std::this_thread::sleep_for(1ms);
    }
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
};

TEST_F(FolderWatcherTest, ReportsCreatedModifiedAndRemovedOneBatchEach) {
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
TEST_F(FolderWatcherTest, IgnoresWhatIsNotAnEntityFileChange) {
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

TEST_F(FolderWatcherTest, DeletingTheWorkspaceRemovesEveryFile) {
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

TEST_F(FolderWatcherTest, AFifoOrAHugeFileAppearingNeverStallsTheWatcher) {
  start();
  dir.make_fifo("people/pipe");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/pipe"}}));
  {
    std::ofstream(dir.at("people/huge.md"));
  }
  std::filesystem::resize_file(dir.at("people/huge.md"), uint64_t{1} << 40);
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/huge.md"}}));
  dir.write("people/after.md", "x");
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Created, "people/after.md"}}));
  EXPECT_EQ(fs->calls(FsOp::ReadBeneath) + fs->calls(FsOp::ReadFile), 0u);
}

TEST_F(FolderWatcherTest, AChangeOfAttributesAloneIsModified) {
  dir.write("people/a.md", "content");
  start();
  std::filesystem::permissions(dir.at("people/a.md"), std::filesystem::perms::owner_read);
  EXPECT_EQ(next_batch(), (WorkspaceChangeBatch{{Kind::Modified, "people/a.md"}}));
}

// Throws from the folder listings while armed: a look that fails.
class ThrowingListings final : public FileSystem {
 public:
  std::atomic<int> throws{0};

  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    if (throws.load() > 0) {
      --throws;
      throw std::runtime_error("listing failed");
    }
    return real_.list_beneath(root, relative);
  }
  FsResult<std::string> canonicalize(const std::string& p) override { return real_.canonicalize(p); }
  FsResult<FileStat> stat(const std::string& p) override { return real_.stat(p); }
  FsResult<FileStat> lstat(const std::string& p) override { return real_.lstat(p); }
  FsStatus make_dir(const std::string& p, uint32_t m) override { return real_.make_dir(p, m); }
  FsResult<std::vector<std::string>> list_dir(const std::string& p) override {
    return real_.list_dir(p);
  }
  FsResult<std::string> read_file(const std::string& p, LinkPolicy l) override {
    return real_.read_file(p, l);
  }
  Result<void, WriteFileError> write_new_file(const std::string& p, std::string_view b) override {
    return real_.write_new_file(p, b);
  }
  FsStatus rename_replace(const std::string& a, const std::string& b) override {
    return real_.rename_replace(a, b);
  }
  FsStatus rename_no_replace(const std::string& a, const std::string& b) override {
    return real_.rename_no_replace(a, b);
  }
  FsStatus remove_file(const std::string& p) override { return real_.remove_file(p); }
  FsStatus sync_dir(const std::string& p) override { return real_.sync_dir(p); }
  FsResult<FileStat> stat_beneath(const std::string& r, const std::string& p) override {
    return real_.stat_beneath(r, p);
  }
  FsResult<std::string> read_beneath(const std::string& r, const std::string& p,
                                     uint64_t m) override {
    return real_.read_beneath(r, p, m);
  }

 private:
  RealFileSystem real_;
};

TEST_F(FolderWatcherTest, AFailingLookIsReportedAndTheWatcherGoesOn) {
  auto throwing = std::make_shared<ThrowingListings>();
  // The first look fails too: the thread must not end, nor lose what changes meanwhile.
  throwing->throws = 3;
  auto result = start_workspace_watcher(dir.path(), kInterval, throwing);
  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!result->watcher.failure()) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the failure was never reported";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(*result->watcher.failure(), "文件夹监听出错，已重新开始：listing failed");
  while (throwing->throws.load() > 0) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(kInterval * 5);
  dir.write("people/later.md", "x");
  auto batch = result->receiver.receive_for(kPatience);
  ASSERT_TRUE(batch.ok());
  EXPECT_EQ(*batch, (WorkspaceChangeBatch{{Kind::Created, "people/later.md"}}));
  ChangeReceiver receiver = std::move(result->receiver);
  result.value().watcher = WorkspaceWatcher("", kInterval, nullptr);
  while (receiver.receive_for(kPatience).ok()) {
  }
}

TEST_F(FolderWatcherTest, DroppingTheHandleClosesTheChannelAfterAtMostOneBatch) {
  start();
  dir.write("people/a.md", "a");
  EXPECT_EQ(next_batch().size(), 1u);
  dir.write("people/b.md", "b");  // may or may not make it into a last batch
  EXPECT_LE(stop_and_drain(), 1);
}

TEST_F(FolderWatcherTest, HandleHoldsTheCanonicalRootAndTheInterval) {
  const std::string link = dir.path() + "-link";
  std::filesystem::create_symlink(dir.path(), link);
  auto result = start_workspace_watcher(link + "/./people/..");
  std::filesystem::remove(link);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->watcher.root(), dir.path());
  EXPECT_EQ(result->watcher.interval(), std::chrono::milliseconds(2000));
}

TEST_F(FolderWatcherTest, StartFailsOnAMissingPathOrAFile) {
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

}  // namespace
}  // namespace quillory
