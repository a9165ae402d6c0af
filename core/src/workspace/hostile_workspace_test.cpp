// A workspace that other programs have filled with hostile files: each one is refused as
// its own scan issue, naming it, while every other record is read; nothing outside the
// folder is ever opened, and the service keeps answering.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/folder_fingerprint.h"
#include "storage/path_components.h"
#include "workspace/scan.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;
using storage_test::ScratchRoot;

constexpr std::string_view kHostile = "5a1e5a1e-0000-4000-8000-000000000001";
constexpr uint64_t kTerabyte = uint64_t{1} << 40;

// A person file as another program writes it, with extra frontmatter lines.
std::string person_text(std::string_view id, const std::string& extra = "") {
  return "---\nid: " + std::string(id) +
         "\nname: Hostile\nrevision: 1\nschema_version: 1\ntype: person\n"
         "updated_at: 2024-05-01T08:30:00Z\nupdated_by: " + std::string(workspace_test::kDevice) +
         "\n" + extra + "---\n";
}

// A frontmatter field whose aliases expand `copies` times a block of a hundred words.
std::string alias_field(int copies) {
  std::string out = "bulk: &a [";
  for (int i = 0; i < 100; ++i) out += "xxxxxxxxxx, ";
  out += "]\nmore: [";
  for (int i = 0; i < copies; ++i) out += "*a, ";
  return out + "]\n";
}

// Creates the parent folders and an empty file, then extends it to `size` with resize_file, so the
// file reports that size without its bytes being written.
void make_sparse(const std::string& path, uint64_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  { std::ofstream(path, std::ios::binary); }
  std::filesystem::resize_file(path, size);
}

// Every call the store made stays inside the root, and nothing below the root is reached
// by a call that follows links (only the calls that open below the root one plain name at
// a time do).
void expect_nothing_opened_outside(const FaultFileSystem& fs, const std::string& root) {
  // Checks each call in the fault file system's log, from connect, scan and fingerprint alike.
  for (const FsCall& call : fs.call_log()) {
    EXPECT_TRUE(path_starts_with(call.path, root)) << "outside the root: " << call.path;
    // The root itself is excluded, so any operation may touch the root path; only strictly deeper
    // paths are held to the stricter rule.
    const bool below = call.path != root && path_starts_with(call.path, root);
    const bool walks_below = call.op == FsOp::StatBeneath || call.op == FsOp::ListBeneath ||
                             call.op == FsOp::ReadBeneath;
    // A path below the root passes only when its operation is StatBeneath, ListBeneath or
    // ReadBeneath.
    EXPECT_TRUE(!below || walks_below)
        << "followed links below the root: op " << static_cast<int>(call.op) << " " << call.path;
  }
}

// One planted attack: `plant` gets the workspace and a scratch root outside it, and `issue` holds
// the expected path, message prefix and error code.
struct HostileCase {
  std::string name;
  std::function<void(TestWorkspace&, ScratchRoot& outside)> plant;
  ScanIssue issue;  // the message is matched as a prefix
};

std::vector<HostileCase> hostile_cases() {
  // Paths relative to the workspace root, as the scan reports them in issues.
  const std::string record = record_path(EntityType::Person, kHostile);
  const std::string tag = record_path(EntityType::Tag, kHostile);
  // Built by hand rather than through a helper so that a link can be planted exactly where the
  // tombstone for kAda would live.
  const std::string tombstone = "system/tombstones/person/" + std::string(kAda) + ".json";
  return {
      {"a sparse record of a terabyte",
       [=](TestWorkspace& w, ScratchRoot&) { make_sparse(w.at(record), kTerabyte); },
       {record, "文件过大：" + record + " (> 8 MiB)", ErrorCode::CorruptData}},
      {"a record one byte past the cap",
       [=](TestWorkspace& w, ScratchRoot&) {
         // The notes field alone is 8u << 20 = 8,388,608 bytes, so with the frontmatter around it
         // the file is past the 8 MiB that the expected message names.
         w.write(record, person_text(kHostile, "notes: " + std::string(8u << 20, 'n') + "\n"));
       },
       {record, "文件过大：" + record + " (> 8 MiB)", ErrorCode::CorruptData}},
      {"a link to a record outside",
       [=](TestWorkspace& w, ScratchRoot& o) {
         o.write("person.md", person_text(kHostile));
         // The link target is a complete, valid person file, so the refusal can only come from the
         // record path being a link.
         std::filesystem::create_symlink(o.at("person.md"), w.at(record));
       },
       {record, "匹配实体扩展名的路径必须是普通文件。", ErrorCode::CorruptData}},
      {"a link to a terabyte outside",
       [=](TestWorkspace& w, ScratchRoot& o) {
         make_sparse(o.at("huge.json"), kTerabyte);
         w.make_dirs("tags");
         // The target is both outside the root and a terabyte in size; the expected issue is the
         // same not-a-regular-file refusal as for a small target.
         std::filesystem::create_symlink(o.at("huge.json"), w.at(tag));
       },
       {tag, "匹配实体扩展名的路径必须是普通文件。", ErrorCode::CorruptData}},
      {"a link to /dev/zero",
       [=](TestWorkspace& w, ScratchRoot&) { std::filesystem::create_symlink("/dev/zero", w.at(record)); },
       {record, "匹配实体扩展名的路径必须是普通文件。", ErrorCode::CorruptData}},
      {"an entity folder linked to a folder outside",
       [=](TestWorkspace& w, ScratchRoot& o) {
         o.write("organizations/" + std::string(kHostile) + ".md", person_text(kHostile));
         // The whole entity folder is replaced by a link, so the expected issue names the folder
         // itself, with a Validation code rather than CorruptData.
         std::filesystem::create_directory_symlink(o.at("organizations"), w.at("organizations"));
       },
       {"organizations", "扫描目录不能是符号链接。", ErrorCode::Validation}},
      {"a tombstone linked outside",
       [=](TestWorkspace& w, ScratchRoot& o) {
         // A second workspace writes a genuine tombstone, so the linked file is well formed and
         // only its being a link can cause the refusal.
         TestWorkspace elsewhere;
         elsewhere.put_tombstone("person", kAda);
         o.write("tombstone.json", elsewhere.read(tombstone));
         w.make_dirs("system/tombstones/person");
         std::filesystem::create_symlink(o.at("tombstone.json"), w.at(tombstone));
       },
       {tombstone, "墓碑实体路径必须是文件。", ErrorCode::CorruptData}},
      {"aliases expanding past the budget",
       [=](TestWorkspace& w, ScratchRoot&) { w.write(record, person_text(kHostile, alias_field(1500))); },
       {record, "YAML Frontmatter 损坏：aliases expand beyond the size limit", ErrorCode::CorruptData}},
  };
}

// `ws` starts with one person and one tag, `outside` is a separate scratch root, and `real` is the
// file system each FaultFileSystem wraps.
class HostileWorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.put(EntityType::Person, kAda, "Ada");
    ws.put(EntityType::Tag, kTag, "friends");
  }

  TestWorkspace ws;
  ScratchRoot outside;
  RealFileSystem real;
};

TEST_F(HostileWorkspaceTest, EachHostileFileIsItsOwnIssueAndNothingOutsideIsOpened) {
  // Each case gets a fresh workspace and scratch root, so one case's planted files never leak into
  // another's expected single issue.
  for (const HostileCase& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    TestWorkspace w;
    ScratchRoot o;
    w.put(EntityType::Person, kAda, "Ada");
    w.put(EntityType::Tag, kTag, "friends");
    c.plant(w, o);
    // The wrapper records every call, which is what expect_nothing_opened_outside inspects
    // afterwards.
    auto fs = std::make_shared<FaultFileSystem>(real);
    WorkspaceService service{fs, WorkspaceServiceOptions{.watch = false}};
    ASSERT_TRUE(service.connect_workspace(w.path()).ok());

    Result<WorkspaceSnapshot> seen = service.load_workspace_snapshot();
    ASSERT_TRUE(seen.ok()) << seen.error().message;
    // Exactly one issue: the hostile file is reported alone and causes no further issues.
    ASSERT_EQ(seen->issues.size(), 1u);
    EXPECT_EQ(seen->issues[0].path, c.issue.path);
    // rfind with position 0 returns 0 only when the message starts with the expected text, so only
    // a prefix match is required.
    EXPECT_EQ(seen->issues[0].message.rfind(c.issue.message, 0), 0u) << seen->issues[0].message;
    EXPECT_EQ(seen->issues[0].code, c.issue.code);
    // Both good records planted before the attack must still be read.
    EXPECT_EQ(record_keys(*seen), (std::vector<std::string>{key(EntityType::Person, kAda),
                                                            key(EntityType::Tag, kTag)}));
    (void)fingerprint_entity_folders(*fs, w.path());
    expect_nothing_opened_outside(*fs, w.path());

    // Still answering: a write, and the snapshot after it.
    EXPECT_TRUE(service.apply_workspace_mutation(create_person(kBob, "Bob")).ok());
    EXPECT_EQ(name_of(*service.load_workspace_snapshot(), kBob), "Bob");
  }
}

// The text is just over 256 KiB and holds 1000 alias copies, fewer than the 1500 that the failing
// case uses.
TEST_F(HostileWorkspaceTest, AliasesExpandingWithinTheBudgetAreARecord) {
  // About 5.6 MiB once expanded: within the fixed cap for a text of 256 KiB.
  ws.write(record_path(EntityType::Person, kHostile),
           person_text(kHostile, "pad: " + std::string(256 << 10, 'p') + "\n" + alias_field(1000)));
  // Scans directly through the real file system, without the service or the call log.
  Result<WorkspaceSnapshot> seen = scan_workspace(real, ws.path());
  ASSERT_TRUE(seen.ok());
  EXPECT_TRUE(seen->issues.empty());
  // The record was parsed and indexed under the hostile id.
  EXPECT_NE(seen->find(uuid(kHostile)), nullptr);
}

TEST_F(HostileWorkspaceTest, AManifestThatIsALinkIsRefusedInTheManifestChecksWords) {
  const CommandError outside_root = CommandError::validation("工作区清单越过工作区边界。");
  // The outside copy is the workspace's own manifest, so any refusal comes from the link, not from
  // bad content.
  outside.write("quillory.workspace.json", ws.read("quillory.workspace.json"));
  auto fs = std::make_shared<FaultFileSystem>(real);
  WorkspaceService service{fs, WorkspaceServiceOptions{.watch = false}};
  // Connects while the manifest is still a regular file, so the next steps test a swap made after
  // connecting.
  ASSERT_TRUE(service.connect_workspace(ws.path()).ok());

  // Swapped for a link while connected: the workspace is unavailable, nothing is read.
  std::filesystem::remove(ws.at("quillory.workspace.json"));
  std::filesystem::create_symlink(outside.at("quillory.workspace.json"),
                                  ws.at("quillory.workspace.json"));
  // The availability check and the snapshot load must both report the identical boundary error.
  EXPECT_EQ(service.check_workspace_availability()->unavailable, outside_root);
  EXPECT_EQ(service.load_workspace_snapshot().error(), outside_root);
  // And a connect refuses it outright; so does a link to a terabyte.
  EXPECT_EQ(service.connect_workspace(ws.path()).error(), outside_root);
  make_sparse(outside.at("huge.json"), kTerabyte);
  std::filesystem::remove(ws.at("quillory.workspace.json"));
  std::filesystem::create_symlink(outside.at("huge.json"), ws.at("quillory.workspace.json"));
  // A link to a sparse terabyte gets the same boundary error, so the link is refused before the
  // target's size matters.
  EXPECT_EQ(service.connect_workspace(ws.path()).error(), outside_root);
  expect_nothing_opened_outside(*fs, ws.path());

  // A manifest file of a terabyte is not read either.
  std::filesystem::remove(ws.at("quillory.workspace.json"));
  // Now a regular file inside the root, but a terabyte long, which is refused with a different
  // error: unavailable rather than validation.
  make_sparse(ws.at("quillory.workspace.json"), kTerabyte);
  EXPECT_EQ(service.connect_workspace(ws.path()).error(),
            CommandError::unavailable("无法读取工作区清单：File too large (os error 27)"));
}

// All of them at once, as one folder: the records are all read, the hostile files are all
// named, and the watcher's look opens nothing either.
TEST_F(HostileWorkspaceTest, AllAtOnceCostOnlyThemselves) {
  // Five fresh ids, one for each hostile record, so every planted entry has a distinct path.
  const std::vector<std::string> ids = {
      "5a1e5a1e-0000-4000-8000-000000000011", "5a1e5a1e-0000-4000-8000-000000000012",
      "5a1e5a1e-0000-4000-8000-000000000013", "5a1e5a1e-0000-4000-8000-000000000014",
      "5a1e5a1e-0000-4000-8000-000000000015"};
  // The plantings are: ids[0] a sparse terabyte, ids[1] a link to an outside record, ids[2] a tag
  // linked to an outside terabyte, ids[3] a link to /dev/zero, and ids[4] an alias bomb, plus a
  // linked folder and a linked tombstone, seven hostile entries in all.
  make_sparse(ws.at(record_path(EntityType::Person, ids[0])), kTerabyte);
  outside.write("person.md", person_text(ids[1]));
  std::filesystem::create_symlink(outside.at("person.md"), ws.at(record_path(EntityType::Person, ids[1])));
  make_sparse(outside.at("huge.json"), kTerabyte);
  ws.make_dirs("tags");
  std::filesystem::create_symlink(outside.at("huge.json"), ws.at(record_path(EntityType::Tag, ids[2])));
  std::filesystem::create_symlink("/dev/zero", ws.at(record_path(EntityType::Person, ids[3])));
  ws.write(record_path(EntityType::Person, ids[4]), person_text(ids[4], alias_field(1500)));
  outside.make_dirs("organizations");
  std::filesystem::create_directory_symlink(outside.at("organizations"), ws.at("organizations"));
  TestWorkspace elsewhere;
  elsewhere.put_tombstone("person", kAda);
  const std::string tombstone = "system/tombstones/person/" + std::string(kAda) + ".json";
  outside.write("tombstone.json", elsewhere.read(tombstone));
  ws.make_dirs("system/tombstones/person");
  std::filesystem::create_symlink(outside.at("tombstone.json"), ws.at(tombstone));

  auto fs = std::make_shared<FaultFileSystem>(real);
  WorkspaceService service{fs, WorkspaceServiceOptions{.watch = false}};
  ASSERT_TRUE(service.connect_workspace(ws.path()).ok());
  Result<WorkspaceSnapshot> seen = service.load_workspace_snapshot();
  ASSERT_TRUE(seen.ok()) << seen.error().message;
  EXPECT_EQ(record_keys(*seen), (std::vector<std::string>{key(EntityType::Person, kAda),
                                                          key(EntityType::Tag, kTag)}));
  std::vector<std::string> named;
  for (const ScanIssue& issue : seen->issues) named.push_back(issue.path);
  // The test pins the order of the issues list: the folder first, then the person records, the
  // tombstone, and the tag last.
  EXPECT_EQ(named, (std::vector<std::string>{
                       "organizations", record_path(EntityType::Person, ids[0]),
                       record_path(EntityType::Person, ids[1]),
                       record_path(EntityType::Person, ids[3]),
                       record_path(EntityType::Person, ids[4]), tombstone,
                       record_path(EntityType::Tag, ids[2])}));
  Fingerprint look = fingerprint_entity_folders(*fs, ws.path());
  EXPECT_EQ(look.size(), 7u);  // two records and five planted entries; no folder behind a link
  expect_nothing_opened_outside(*fs, ws.path());
  // No whole-file read operation appears anywhere in the log for connect, load or fingerprint.
  EXPECT_EQ(fs->calls(FsOp::ReadFile), 0u);
}

}  // namespace
}  // namespace quillory
