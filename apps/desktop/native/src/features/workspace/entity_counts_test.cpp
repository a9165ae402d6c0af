#include "features/workspace/entity_counts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

std::string counts_text(const EntityCounts& counts) {
  std::string out;
  write_json(counts, out);
  return out;
}

TEST(EntityCountsTest, CountsEntriesByNameAlone) {
  struct Case {
    std::vector<std::string> files;    // relative paths to create as files
    std::vector<std::string> folders;  // relative paths to create as folders
    std::string counts;
  };
  const std::vector<Case> cases = {
      // A root without folders, and one whose folders are all empty.
      {{}, {}, "{}"},
      {{}, {"people", "tags", "archives"}, "{}"},
      // Five bytes or fewer, and names starting with ".", never count; longer names of
      // any kind and extension do, sub-folders included.
      {{"people/a.md", "people/abcde", "people/.hidden-file.md", "people/.a.md.tmp-1"}, {}, "{}"},
      {{"people/abcdef", "people/x.json", "people/0f8fad5b.md"}, {"people/folder"},
       R"({"person":4})"},
      // "我.md" is 6 bytes as UTF-8; "我" alone is 3.
      {{"tags/我.md", "tags/我"}, {}, R"({"tag":1})"},
      // Every kind in its fixed order; the profile is not counted.
      {{"archives/record.json", "reminders/record.json", "relationships/record.json",
        "projects/record.md", "interactions/record.json", "relationship-types/record.json",
        "tags/record.json", "organizations/record.md", "people/record.md", "profile/profile.md"},
       {},
       R"({"person":1,"organization":1,"tag":1,"relationship_type":1,"interaction":1,)"
       R"("project":1,"relationship":1,"reminder":1,"archive":1})"},
      // A kind's name that is a file rather than a folder cannot be listed: left out.
      {{"people", "tags/record.json"}, {}, R"({"tag":1})"},
  };
  for (const Case& c : cases) {
    ScratchRoot root;
    for (const std::string& folder : c.folders) root.make_dirs(folder);
    for (const std::string& file : c.files) root.write(file, "x");
    EXPECT_EQ(counts_text(count_workspace_entities(default_file_system(), root.path())), c.counts)
        << c.counts;
  }
}

// Connected, with the watcher following events, so the service keeps its listings; the
// watcher's batches go to `receiver`.
void connect_watched(WorkspaceService& service, const std::string& root,
                     std::optional<ChangeReceiver>& receiver) {
  auto connected = service.connect_workspace(root);
  ASSERT_TRUE(connected.ok()) << connected.error().message;
  receiver = service.take_change_receiver();
  ASSERT_TRUE(receiver.has_value());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (true) {
    auto availability = service.check_workspace_availability();
    ASSERT_TRUE(availability.ok());
    if (availability->watch_mode == WatchMode::Events) break;
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the watcher never followed events";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(EntityCountsTest, KeptListingsGiveTheSameCountsWithoutListingAgain) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    size_t listed_each_time = 0;  // folders the scan does not read, listed for each count
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"people/a.md", "people/abcde", "people/.hidden-file.md", "people/abcdef"},
       {"people/folder", "tags"}},
      {{"tags/我.md", "tags/我", "archives/record.json", "profile/profile.md"}, {}},
      {{"people", "tags/record.json", "interactions/record.json"}, {}},
      // A kind whose tombstones cannot be read is not scanned; its folder still counts.
      {{"people/record.md", "system/tombstones/person"}, {}, 1},
  };
  for (const Case& c : cases) {
    service_test::TestWorkspace ws;
    for (const std::string& folder : c.folders) ws.make_dirs(folder);
    for (const std::string& file : c.files) ws.write(file, "x");
    auto fs = std::make_shared<FaultFileSystem>(default_file_system());
    WorkspaceService service(fs, service_test::patient_options());
    std::optional<ChangeReceiver> receiver;
    connect_watched(service, ws.path(), receiver);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(service.load_workspace_snapshot().ok());
    std::optional<EntityCounts> kept = count_kept_entities(service);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(counts_text(*kept), counts_text(count_workspace_entities(default_file_system(), ws.path())));

    // Files and folders added since: the kept listings follow them.
    ws.write("organizations/.tmp-partial", "x");
    ws.write("organizations/0f8fad5b.md", "x");
    ws.write("tags/another-tag.json", "x");
    kept = count_kept_entities(service);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(counts_text(*kept), counts_text(count_workspace_entities(default_file_system(), ws.path())));

    // A file added to a folder that was there: no folder is listed again. The watcher lists
    // the new folder on its own time (on a busy machine after the count above): counted from
    // once it reported what is in it.
    ASSERT_TRUE(service_test::await_reported(*receiver, {"organizations/0f8fad5b.md", "tags/another-tag.json"}));
    ws.write("organizations/1f8fad5b.md", "x");
    const size_t lists = fs->calls(FsOp::ListBeneath);
    kept = count_kept_entities(service);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(counts_text(*kept), counts_text(count_workspace_entities(default_file_system(), ws.path())));
    EXPECT_EQ(fs->calls(FsOp::ListBeneath), lists + c.listed_each_time) << counts_text(*kept);
  }
}

TEST(EntityCountsTest, WithoutAWatcherNothingIsKept) {
  service_test::TestWorkspace ws;
  ws.write("people/record.md", "x");
  WorkspaceServiceOptions options;
  options.watch = false;
  WorkspaceService service(nullptr, options);
  ASSERT_TRUE(service.connect_workspace(ws.path()).ok());
  EXPECT_FALSE(count_kept_entities(service).has_value());
}

TEST(EntityCountsTest, AnUnreadableFolderOrMissingRootCountsNothing) {
  ScratchRoot root;
  root.write("people/record.md", "x");
  root.write("tags/record.json", "x");
  RealFileSystem real;
  FaultFileSystem fs(real);
  fs.fail_always(FsOp::ListBeneath, EACCES, path_ends_with("/people"));
  EXPECT_EQ(counts_text(count_workspace_entities(fs, root.path())), R"({"tag":1})");
  EXPECT_EQ(counts_text(count_workspace_entities(fs, root.at("missing"))), "{}");
}

TEST(EntityCountsTest, AFolderThatIsALinkIsNotCounted) {
  ScratchRoot root;
  ScratchRoot outside;
  outside.write("people/aaaaaa.md", "x");
  outside.write("people/bbbbbb.md", "x");
  root.write("tags/record.json", "x");
  std::filesystem::create_directory_symlink(outside.at("people"), root.at("people"));
  RealFileSystem real;
  FaultFileSystem fs(real);
  EXPECT_EQ(counts_text(count_workspace_entities(fs, root.path())), R"({"tag":1})");
  for (const FsCall& call : fs.call_log()) {
    EXPECT_TRUE(call.path.rfind(root.path(), 0) == 0) << call.path;
  }
}

}  // namespace
}  // namespace quillory
