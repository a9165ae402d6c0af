/*
 * Tests scan_workspace on real folders through a file system that counts calls, injects failures
 * or runs hooks. They check which records a snapshot holds and which issues and status it gets.
 * They also check when a vanished root fails the whole scan, and that a cache changes only how
 * many files are read, not the result.
 */
#include "workspace/scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/fault_file_system.h"
#include "workspace/service_test_support.h"

namespace quillory {

// Gives gtest a readable form of an issue in failure messages; it sits in the issue's namespace so
// that gtest's lookup finds it.
void PrintTo(const ScanIssue& issue, std::ostream* out) {
  *out << "{" << issue.path << ", " << issue.message << ", " << error_code_text(issue.code) << "}";
}

namespace {

using namespace service_test;
using workspace_test::HookFileSystem;

constexpr std::string_view kProfile = "e0e0e0e0-1111-4222-8333-444444444444";
// Named like the leftover of an interrupted write, which the scan passes over without an issue.
constexpr std::string_view kTempName = ".x.md.tmp-0f8fad5b-d9cb-469f-a165-70867728950e";

// `fs` wraps the real file system, so tests can count calls and inject failures without changing
// the folders.
class ScanTest : public ::testing::Test {
 protected:
  Result<WorkspaceSnapshot> scan(ScanCache* cache = nullptr) {
    return scan_workspace(fs, ws.path(), cache);
  }
  WorkspaceSnapshot scan_ok(ScanCache* cache = nullptr) {
    Result<WorkspaceSnapshot> result = scan(cache);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? std::move(result).value() : WorkspaceSnapshot{};
  }

  TestWorkspace ws;
  RealFileSystem real;
  FaultFileSystem fs{real};
};

// The organization owns Acme's id and the person with that id becomes a duplicate. Bob is hidden
// by his tombstone, while Ada survives the tombstone of another kind.
TEST_F(ScanTest, ReadsTheFixtureWithDuplicatesTombstonesTemporaryAndDotFiles) {
  ws.put(EntityType::Organization, kAcme, "Acme");
  ws.put(EntityType::Person, kAcme, "Same id as Acme");
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Person, kBob, "Bob");
  ws.put(EntityType::Tag, kTag, "friends");
  ws.put(record(EntityType::Profile, kProfile, "Me"));
  ws.put_tombstone("person", kBob);
  // A tombstone of another kind with Ada's id does not hide Ada.
  ws.put_tombstone("organization", kAda);
  // Leftovers of interrupted writes, everywhere the scan looks.
  ws.write("people/" + std::string(kTempName), "half a file");
  ws.write("system/tombstones/person/" + std::string(kTempName), "half");
  ws.write("system/tombstones/" + std::string(kTempName), "half");
  // A dot file is no leftover: it is read, and its name refused.
  ws.write("people/.hidden.md", "---\n---\n");
  // A folder whose name has the entity extension is an issue; one without the extension is passed
  // over silently.
  ws.make_dirs("people/folder.md");
  ws.make_dirs("people/folder");

  WorkspaceSnapshot snapshot = scan_ok();

  EXPECT_EQ(record_keys(snapshot),
            (std::vector<std::string>{key(EntityType::Organization, kAcme),
                                      key(EntityType::Person, kAda),
                                      key(EntityType::Profile, kProfile),
                                      key(EntityType::Tag, kTag)}));
  const std::vector<ScanIssue> expected = {
      {"people/.hidden.md", "实体文件名必须是 UUID。", ErrorCode::CorruptData},
      {record_path(EntityType::Person, kAcme), "Workspace 包含重复实体 ID。",
       ErrorCode::CorruptData},
      {"people/folder.md", "匹配实体扩展名的路径必须是普通文件。", ErrorCode::CorruptData},
  };
  EXPECT_EQ(snapshot.issues, expected);
  // Any issue makes the scan Partial, even though every readable record is in it.
  EXPECT_EQ(snapshot.status, ScanStatus::Partial);
  EXPECT_EQ(name_of(snapshot, kAcme), "Acme");
  EXPECT_EQ(snapshot.find(uuid(kBob)), nullptr);
}

// A workspace with no tombstone folder at all raises no issue.
TEST_F(ScanTest, AWorkspaceWithoutTombstonesIsComplete) {
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Interaction, kBob, "Lunch");
  WorkspaceSnapshot snapshot = scan_ok();
  EXPECT_EQ(record_keys(snapshot), (std::vector<std::string>{key(EntityType::Interaction, kBob),
                                                             key(EntityType::Person, kAda)}));
  EXPECT_TRUE(snapshot.issues.empty());
  EXPECT_EQ(snapshot.status, ScanStatus::Complete);
}

// One damaged piece of the folder at a time: what the scan reports and what it still reads.
TEST_F(ScanTest, ReportsDamagedFoldersAndTombstonesByTheTable) {
  // One damage, the issues it must produce, the resulting status, and whether the person survives
  // it.
  struct Case {
    std::string name;
    std::function<void(TestWorkspace&, FaultFileSystem&)> damage;
    std::vector<ScanIssue> issues;
    ScanStatus status;
    bool ada_read;  // whether the person in "people" is in the snapshot
  };
  // A scratch folder outside the workspace, the target of the tombstone link below.
  storage_test::ScratchRoot outside;
  const std::vector<Case> cases = {
      {"entity folder is a link",
       [](TestWorkspace& w, FaultFileSystem&) {
         std::filesystem::rename(w.at("people"), w.at("elsewhere"));
         // The real folder is still reachable by the link, but the scan refuses to list it.
         std::filesystem::create_directory_symlink(w.at("elsewhere"), w.at("people"));
       },
       {{"people", "扫描目录不能是符号链接。", ErrorCode::Validation}},
       ScanStatus::Partial,
       false},
      {"tombstone root is a file",
       [](TestWorkspace& w, FaultFileSystem&) { w.write("system/tombstones", "x"); },
       {{"system/tombstones", "扫描路径不是目录。", ErrorCode::CorruptData}},
       ScanStatus::TombstonesUnreadable,
       false},
      {"tombstone folder named after a folder, not a kind",
       [](TestWorkspace& w, FaultFileSystem&) { w.put_tombstone("people", kAda); },
       {{"system/tombstones/people", "墓碑路径包含未知实体类型。", ErrorCode::CorruptData}},
       ScanStatus::Partial,
       true},
      {"corrupt tombstone costs only itself",
       [](TestWorkspace& w, FaultFileSystem&) {
         w.write("system/tombstones/person/" + std::string(kBob) + ".json", "{");
       },
       {},  // message checked below: the JSON reader's text follows the prefix
       ScanStatus::Partial,
       true},
      {"unreadable tombstone leaves its kind unread",
       [&](TestWorkspace& w, FaultFileSystem& f) {
         w.put_tombstone("person", kBob);
         // The read of Bob's tombstone fails every time with EIO.
         f.fail_always(FsOp::ReadBeneath, EIO, path_ends_with(std::string(kBob) + ".json"));
       },
       {{"system/tombstones/person/" + std::string(kBob) + ".json",
         "无法读取墓碑：" + OsError{EIO}.text(), ErrorCode::WorkspaceUnavailable}},
       ScanStatus::Partial,
       false},
      {"tombstone that is a link out of the workspace costs only itself",
       [&](TestWorkspace& w, FaultFileSystem&) {
         outside.write(std::string(kBob) + ".json", "{}");
         std::filesystem::create_directories(w.at("system/tombstones/person"));
         std::filesystem::create_symlink(
             outside.at(std::string(kBob) + ".json"),
             w.at("system/tombstones/person/" + std::string(kBob) + ".json"));
       },
       {{"system/tombstones/person/" + std::string(kBob) + ".json", "墓碑实体路径必须是文件。",
         ErrorCode::CorruptData}},
       ScanStatus::Partial,
       true},
      {"tombstone entry that is a folder",
       [](TestWorkspace& w, FaultFileSystem&) { w.make_dirs("system/tombstones/person/sub"); },
       {{"system/tombstones/person/sub", "墓碑实体路径必须是文件。", ErrorCode::CorruptData}},
       ScanStatus::Partial,
       true},
      {"entity file refused as validation is recorded as corrupt data",
       [](TestWorkspace& w, FaultFileSystem&) { w.write("people/NOT-A-UUID.md", "x"); },
       {{"people/NOT-A-UUID.md", "实体文件名必须是 UUID。", ErrorCode::CorruptData}},
       ScanStatus::Partial,
       true},
      {"unlistable entity folder",
       [](TestWorkspace&, FaultFileSystem& f) {
         // Listing the people folder fails every time with EACCES.
         f.fail_always(FsOp::ListBeneath, EACCES, path_ends_with("/people"));
       },
       {{"people", "无法读取扫描目录：" + OsError{EACCES}.text(), ErrorCode::WorkspaceUnavailable}},
       ScanStatus::Partial,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh workspace and file system, so no damage carries over into the next
    // case.
    TestWorkspace w;
    w.put(EntityType::Person, kAda, "Ada");
    w.put(EntityType::Tag, kTag, "friends");
    FaultFileSystem f{real};
    c.damage(w, f);
    Result<WorkspaceSnapshot> result = scan_workspace(f, w.path());
    ASSERT_TRUE(result.ok()) << result.error().message;
    // This message ends with the JSON reader's own text, so only its prefix and code are compared.
    if (c.name == "corrupt tombstone costs only itself") {
      ASSERT_EQ(result->issues.size(), 1u);
      EXPECT_EQ(result->issues[0].message.rfind("墓碑 JSON 损坏：", 0), 0u) << result->issues[0].message;
      EXPECT_EQ(result->issues[0].code, ErrorCode::CorruptData);
    } else {
      EXPECT_EQ(result->issues, c.issues);
    }
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->find(uuid(kAda)) != nullptr, c.ada_read);
    // Other kinds are read unless the tombstone root itself failed.
    EXPECT_EQ(result->find(uuid(kTag)) != nullptr, c.status != ScanStatus::TombstonesUnreadable);
  }
}

// Each case first has a good scan, then makes the root vanish; the next scan must fail, because an
// empty snapshot would read as a workspace with no records.
TEST_F(ScanTest, AVanishedRootIsUnreachableNotEmpty) {
  ws.put(EntityType::Person, kAda, "Ada");
  const std::string root = ws.path();
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"folder removed", [&] { std::filesystem::remove_all(root); }},
      // An unmounted disk leaves its empty mount point.
      {"folder emptied", [&] {
         std::filesystem::remove_all(root);
         std::filesystem::create_directory(root);
       }},
      {"folder replaced by a file", [&] {
         std::filesystem::remove_all(root);
         std::ofstream(root) << "x";
       }},
  };
  for (const auto& [name, vanish] : cases) {
    SCOPED_TRACE(name);
    // Only the manifest gone: said as the manifest check says it.
    const std::string_view prefix =
        name == "folder emptied" ? kManifestUnresolvablePrefix : kWorkspaceUnreachablePrefix;
    // The previous case destroyed the root, so it is rebuilt with a manifest and a record before
    // the scan that must succeed.
    std::filesystem::remove_all(root);
    std::filesystem::create_directory(root);
    ws.write("quillory.workspace.json", manifest_text(kWorkspaceA));
    ws.put(EntityType::Person, kAda, "Ada");
    ASSERT_TRUE(scan().ok());
    vanish();
    Result<WorkspaceSnapshot> result = scan();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message.rfind(prefix, 0), 0u) << result.error().message;
    EXPECT_EQ(result.error().code, ErrorCode::WorkspaceUnavailable);
    EXPECT_TRUE(result.error().retryable);
  }
}

TEST_F(ScanTest, ARootThatVanishesDuringTheScanIsUnreachable) {
  ws.put(EntityType::Person, kAda, "Ada");
  HookFileSystem hooked{real};
  const std::string root = ws.path();
  // The last entity folder is looked at after every other one has been read.
  hooked.on(HookFileSystem::When::Before, FsOp::StatBeneath, path_ends_with("/archives"), 1,
            [&] { std::filesystem::rename(root, root + "-gone"); });
  Result<WorkspaceSnapshot> result = scan_workspace(hooked, root);
  // The root is put back so the workspace can be cleaned up.
  std::filesystem::rename(root + "-gone", root);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, ErrorCode::WorkspaceUnavailable);
}

TEST_F(ScanTest, ReadsRegularFilesOnlyAndNeverOpensAFifo) {
  ws.put(EntityType::Person, kAda, "Ada");
  ws.put(EntityType::Person, kBob, "Bob");
  ws.make_dirs("system/tombstones/person");
  // A FIFO at the root is never scanned; it is only the target of the tombstone link below.
  ASSERT_EQ(::mkfifo(ws.at("fifo").c_str(), 0600), 0);
  // A FIFO named like a person's entity file.
  ASSERT_EQ(::mkfifo(ws.at("people/" + std::string(kAcme) + ".md").c_str(), 0600), 0);
  std::filesystem::create_symlink(ws.at("fifo"),
                                  ws.at("system/tombstones/person/" + std::string(kTag) + ".json"));
  // A file swapped for a FIFO between the look at its attributes and the read.
  HookFileSystem hooked{real};
  const std::string bob = ws.at(record_path(EntityType::Person, kBob));
  // The hook fires once, just before Bob's file is read, after its attributes showed a regular
  // file.
  hooked.on(HookFileSystem::When::Before, FsOp::ReadBeneath, path_ends_with(std::string(kBob) + ".md"),
            1, [&] {
              std::filesystem::remove(bob);
              ASSERT_EQ(::mkfifo(bob.c_str(), 0600), 0);
            });

  Result<WorkspaceSnapshot> result = scan_workspace(hooked, ws.path());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(record_keys(*result), (std::vector<std::string>{key(EntityType::Person, kAda)}));
  ASSERT_EQ(result->issues.size(), 3u);
  // The swapped file fails its read with EINVAL rather than blocking on the FIFO, and is reported
  // as unavailable.
  EXPECT_EQ(result->issues[0], (ScanIssue{record_path(EntityType::Person, kBob),
                                          "无法读取实体：" + OsError{EINVAL}.text(),
                                          ErrorCode::WorkspaceUnavailable}));
  EXPECT_EQ(result->issues[1], (ScanIssue{record_path(EntityType::Person, kAcme),
                                          "匹配实体扩展名的路径必须是普通文件。",
                                          ErrorCode::CorruptData}));
  EXPECT_EQ(result->issues[2], (ScanIssue{"system/tombstones/person/" + std::string(kTag) + ".json",
                                          "墓碑实体路径必须是文件。", ErrorCode::CorruptData}));
}

TEST_F(ScanTest, ACacheGivesTheSameSnapshotAndReadsOnlyChangedFiles) {
  // Enough records for the decoding to be spread over threads.
  std::vector<std::string> ids;
  // Every third record is an interaction, the others people.
  for (int i = 0; i < 300; ++i) {
    ids.push_back(Uuid::random_v4().to_string());
    ws.put(i % 3 == 0 ? EntityType::Interaction : EntityType::Person, ids.back(),
           "n" + std::to_string(i));
  }
  // A file with a UUID name that does not decode: the single issue.
  ws.write("people/" + Uuid::random_v4().to_string() + ".md", "not a record");
  // The tombstone hides one of the 300 records, leaving 299 in the snapshot.
  ws.put_tombstone("person", ids[1]);

  ScanCache cache;
  WorkspaceSnapshot cold = scan_ok(&cache);
  EXPECT_EQ(cold.documents.size(), 299u);
  EXPECT_EQ(cold.issues.size(), 1u);
  const size_t reads_after_cold = fs.calls(FsOp::ReadBeneath);

  WorkspaceSnapshot warm = scan_ok(&cache);
  // Undecodable files are never kept in the cache, so a warm scan reads that one file again and
  // nothing else.
  EXPECT_EQ(fs.calls(FsOp::ReadBeneath), reads_after_cold + 1) << "only the damaged file again";
  EXPECT_EQ(record_keys(warm), record_keys(cold));
  EXPECT_EQ(warm.issues, cold.issues);
  EXPECT_EQ(warm.status, cold.status);

  // Same length, other bytes: the identity still changes.
  ws.put(record(EntityType::Person, ids[4], "N4"));
  // The cache ends holding 300 decoded records minus the deleted one, which is 299.
  std::filesystem::remove(ws.at(record_path(EntityType::Person, ids[5])));
  WorkspaceSnapshot changed = scan_ok(&cache);
  EXPECT_EQ(name_of(changed, ids[4]), "N4");
  EXPECT_EQ(changed.find(uuid(ids[5])), nullptr);
  WorkspaceSnapshot fresh = scan_ok();
  ASSERT_EQ(record_keys(changed), record_keys(fresh));
  // The documents are compared one by one, in the order both snapshots share.
  for (size_t i = 0; i < fresh.documents.size(); ++i) {
    EXPECT_EQ(*changed.documents[i], *fresh.documents[i]);
  }
  // The deleted file's entry is gone; the tombstoned record's stays, it is still a file.
  EXPECT_EQ(cache.document_count(), 299u);
}

// The sort keeps issues with the same path and message in their given order, so the two equal
// pairs stay as listed.
TEST(ScanIssueOrder, SortsByPathThenMessageAndKeepsEqualOnesInOrder) {
  std::vector<ScanIssue> issues = {
      {"people/b.md", "z", ErrorCode::CorruptData},
      {"people/a.md", "y", ErrorCode::Validation},
      {"people/a.md", "x", ErrorCode::CorruptData},
      {"people/a.md", "x", ErrorCode::WorkspaceUnavailable},
  };
  sort_scan_issues(issues);
  EXPECT_EQ(issues, (std::vector<ScanIssue>{{"people/a.md", "x", ErrorCode::CorruptData},
                                            {"people/a.md", "x", ErrorCode::WorkspaceUnavailable},
                                            {"people/a.md", "y", ErrorCode::Validation},
                                            {"people/b.md", "z", ErrorCode::CorruptData}}));
}

}  // namespace
}  // namespace quillory
