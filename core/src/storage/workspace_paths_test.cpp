/*
 * Tests for the workspace path helpers: the pure checks (entity path parsing, folder kinds, record
 * paths, temp names, containment, relative paths) run as tables, and the file-system ones run
 * against a scratch workspace through a FaultFileSystem. That wrapper passes calls on to the real
 * system, can fail a chosen operation once or always, and counts and logs calls, so tests can
 * check which system calls were made. The fixture's second scratch folder serves as "outside the
 * root" for link escapes.
 */
#include "storage/workspace_paths.h"

#include "storage/file_limits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "storage/fault_file_system.h"
#include "storage/file_limits.h"
#include "storage/path_components.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Lowercase canonical form, so a parsed id's to_string() gives back exactly this text; the
// canonical check in parse_entity_path depends on that.
constexpr const char* kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// When error is empty the case must parse, and type and has_id are then checked; otherwise only
// the exact validation message is compared.
struct ParseCase {
  std::string path;
  std::string error;  // empty: parses
  EntityType type = EntityType::Profile;
  bool has_id = false;
};

// The checks in parse_entity_path run in a fixed order, so each case reports the first rule it
// breaks. For example, "profile/<id>.md" fails the profile rule before any folder lookup.
// "people/.md" has its only dot at position 0, so it has no extension and reports a mismatch
// rather than a bad UUID. "people/<id>." has an empty extension, and the uppercase and brace forms
// parse as UUIDs but do not read back identically.
TEST(ParseEntityPath, Table) {
  const std::string id = kId;
  const std::vector<ParseCase> cases = {
      {"people/" + id + ".md", "", EntityType::Person, true},
      {"tags/" + id + ".json", "", EntityType::Tag, true},
      {"relationship-types/" + id + ".json", "", EntityType::RelationshipType, true},
      {"people//" + id + ".md/", "", EntityType::Person, true},
      {"people/./" + id + ".md", "", EntityType::Person, true},
      {"profile/profile.md", "", EntityType::Profile, false},
      {"people/0F8FAD5B-D9CB-469F-A165-70867728950E.md", "实体文件名必须是规范 UUID。"},
      {"people/0f8fad5bd9cb469fa16570867728950e.md", "实体文件名必须是规范 UUID。"},
      {"people/{" + id + "}.md", "实体文件名必须是规范 UUID。"},
      {"people/notes.md", "实体文件名必须是 UUID。"},
      {"people/.md", "实体文件扩展名与目录不匹配。"},
      {"people/" + id + ".json", "实体文件扩展名与目录不匹配。"},
      {"people/" + id, "实体文件扩展名与目录不匹配。"},
      {"people/" + id + ".", "实体文件扩展名与目录不匹配。"},
      {"People/" + id + ".md", "实体路径不属于已知实体目录。"},
      {"system/" + id + ".json", "实体路径不属于已知实体目录。"},
      {"profile/me.md", "Profile 实体路径无效。"},
      {"profile/" + id + ".md", "Profile 实体路径无效。"},
      {"people", "实体路径必须位于已知实体目录中。"},
      {"", "实体路径必须位于已知实体目录中。"},
      {"a/people/" + id + ".md", "实体路径必须位于已知实体目录中。"},
      {"../people/" + id + ".md", "实体路径越过工作区边界。"},
      {"people/../people/" + id + ".md", "实体路径越过工作区边界。"},
      {"./people/" + id + ".md", "实体路径越过工作区边界。"},
      {"/people/" + id + ".md", "实体路径越过工作区边界。"},
      // "\" is an ordinary character of a Linux name.
      {"people\\" + id + ".md", "实体路径必须位于已知实体目录中。"},
      {"peo\xffple/" + id + ".md", "实体目录名无效。"},
      {"people/\xc0\xaf.md", "实体文件名无效。"},
  };
  // The cases also show how path_components treats odd paths: doubled and trailing slashes and a
  // "." in the middle leave two plain components. A leading "." or "/", or any "..", gives a
  // component that is not plain.
  for (const ParseCase& c : cases) {
    Result<EntityPath> parsed = parse_entity_path(c.path);
    if (c.error.empty()) {
      ASSERT_TRUE(parsed.ok()) << c.path << ": " << parsed.error().message;
      EXPECT_EQ(parsed->type, c.type) << c.path;
      EXPECT_EQ(parsed->id.has_value(), c.has_id) << c.path;
      if (c.has_id) {
        EXPECT_EQ(parsed->id->to_string(), id) << c.path;
      }
    } else {
      ASSERT_FALSE(parsed.ok()) << c.path;
      EXPECT_EQ(parsed.error(), CommandError::validation(c.error)) << c.path;
      // Validation errors are never marked retryable, unlike the unavailable errors further down.
      EXPECT_FALSE(parsed.error().retryable);
    }
  }
}

// entity_folder_kind skips the profile kind, so the loop counts each kind whose folder maps back.
// The profile folder adds nothing, and names must match exactly, which is why "People" is unknown.
TEST(EntityFolderKind, KnowsTheNineFoldersOnly) {
  EXPECT_EQ(entity_folder_kind("people"),
            (EntityFolderKind{EntityType::Person, "person", "md"}));
  EXPECT_EQ(entity_folder_kind("relationship-types"),
            (EntityFolderKind{EntityType::RelationshipType, "relationship_type", "json"}));
  int known = 0;
  for (EntityType type : kAllEntityTypes) known += entity_folder_kind(entity_type_folder(type)) ? 1 : 0;
  EXPECT_EQ(known, 9);
  for (const char* name : {"profile", "People", "system", "attachments", ""}) {
    EXPECT_FALSE(entity_folder_kind(name)) << name;
  }
}

// The profile path ignores the id, so the round trip checks the id only for the other kinds.
TEST(RecordFilePathTest, FolderAndExtensionOfTheKind) {
  const Uuid id = Uuid::parse(kId).value();
  EXPECT_EQ(record_file_path(EntityType::Tag, id), std::string("tags/") + kId + ".json");
  EXPECT_EQ(record_file_path(EntityType::Profile, id), "profile/profile.md");
  // Every kind's path reads back as that kind (and id) again.
  for (EntityType type : kAllEntityTypes) {
    Result<EntityPath> parsed = parse_entity_path(record_file_path(type, id));
    ASSERT_TRUE(parsed.ok()) << record_file_path(type, id);
    EXPECT_EQ(parsed->type, type);
    if (type != EntityType::Profile) {
      EXPECT_EQ(parsed->id, id);
    }
  }
}

// Only the last component counts: it must be valid UTF-8, start with ".", and contain ".tmp-"
// anywhere. So ".tmp" fails for want of the dash, and a name without the leading dot fails even
// with the marker.
TEST(IsTempFileName, Table) {
  const std::string id = kId;
  const std::string tmp_id = "5bd2f1a4-6b1a-4c8e-9a57-0d2a3b1c4e5f";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"." + id + ".json.tmp-" + tmp_id, true},
      {"/w/people/." + id + ".md.tmp-" + tmp_id, true},
      {".tmp-", true},
      {".x.tmp-", true},
      {id + ".json.tmp-" + tmp_id, false},
      {"." + id + ".json", false},
      {".tmp", false},
      {"", false},
      {"/", false},
      {"people/..", false},
      {".\xff.tmp-", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(is_temp_file_name(path), expected) << path;
}

// Matching is per component, so "/w/roo" and "/w/root2" are not inside "/w/root". A relative path
// never matches an absolute root, and ".." is compared as text, not resolved.
TEST(PathComponents, ContainmentIsByComponents) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"/w/root/people/x.md", "/w/root", true},
      {"/w/root", "/w/root", true},
      {"/w/root/", "/w/root", true},
      {"/w//root/./people", "/w/root", true},
      {"/w/root2/people", "/w/root", false},
      {"/w/roo", "/w/root", false},
      {"/w", "/w/root", false},
      {"w/root/people", "/w/root", false},
      {"/w/root/../root/people", "/w/root", true},  // not resolved here; canonical paths have no ".."
  };
  for (const auto& [path, root, expected] : cases) {
    EXPECT_EQ(path_starts_with(path, root), expected) << path << " in " << root;
  }
}

// A path outside the root, including a relative one such as "../x", comes back whole. The invalid
// byte is replaced by the three-byte replacement sequence while the rest of the name is kept.
TEST(RelativeSlashPath, Table) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/w/root", "/w/root/people/a.md", "people/a.md"},
      {"/w/root", "/w/root//people/./a.md/", "people/a.md"},
      {"/w/root", "/w/root", ""},
      {"/w/root", "/w/other/a.md", "/w/other/a.md"},
      {"/w/root", "/w/root2/a.md", "/w/root2/a.md"},
      {"/w/root", "/w/root/a\\b", "a\\b"},
      {"/w/root", "/w/root/bad\xff" "name", "bad\xEF\xBF\xBDname"},
      {"/w/root", "../x", "../x"},
  };
  for (const auto& [root, path, expected] : cases) {
    EXPECT_EQ(relative_slash_path(root, path), expected) << path;
  }
}

TEST(EnsureInsideRoot, UsesTheGivenMessage) {
  EXPECT_TRUE(ensure_inside_root("/w/root", "/w/root/quillory.workspace.json", "outside").ok());
  Status outside = ensure_inside_root("/w/root", "/w/root2/quillory.workspace.json", "outside");
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error(), CommandError::validation("outside"));
}

// Each test gets fresh scratch folders, and fs wraps real, so fault settings and call counts start
// empty.
class WorkspacePathsTest : public ::testing::Test {
 protected:
  ScratchRoot root;
  ScratchRoot outside;
  RealFileSystem real;
  FaultFileSystem fs{real};
  std::string person = std::string("people/") + kId + ".md";
};

// The happy path through parse_entity_path and read_beneath returns the file's bytes unchanged.
TEST_F(WorkspacePathsTest, ResolveReadsTheFile) {
  root.write(person, "hello");
  Result<std::string> bytes = resolve_entity_path(fs, root.path(), person);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  EXPECT_EQ(*bytes, "hello");
}

// A missing file maps to the "cannot resolve" wording and stays retryable.
TEST_F(WorkspacePathsTest, ResolveOfAMissingFileIsUnavailable) {
  Result<std::string> missing = resolve_entity_path(fs, root.path(), person);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            CommandError::unavailable("无法解析实体路径：No such file or directory (os error 2)"));
  EXPECT_TRUE(missing.error().retryable);
}

// The link is the record file itself. Reading beneath the root refuses it with ELOOP or EXDEV,
// which becomes the boundary validation error.
TEST_F(WorkspacePathsTest, ResolveRefusesALinkLeadingOutOfTheRoot) {
  outside.write("secret.md", "secret");
  root.make_dirs("people");
  std::filesystem::create_symlink(outside.at("secret.md"), root.at(person));
  Result<std::string> escaped = resolve_entity_path(fs, root.path(), person);
  ASSERT_FALSE(escaped.ok());
  EXPECT_EQ(escaped.error(), CommandError::validation("实体路径越过工作区边界。"));
  // No plain file read is made as a fallback after the refusal.
  EXPECT_EQ(fs.calls(FsOp::ReadFile), 0u);
}

// Two cases: the record file linked to a file inside the root, then the whole people folder linked
// to a real folder inside the root. Both are refused.
TEST_F(WorkspacePathsTest, ResolveRefusesALinkEvenWhenItStaysInside) {
  // Nothing below the root is followed when it is a link: the file, or a folder on the way.
  root.write("elsewhere.md", "inside");
  root.write("real-people/" + std::string(kId) + ".md", "inside");
  root.make_dirs("people");
  std::filesystem::create_symlink(root.at("elsewhere.md"), root.at(person));
  EXPECT_EQ(resolve_entity_path(fs, root.path(), person).error(),
            CommandError::validation("实体路径越过工作区边界。"));
  std::filesystem::remove_all(root.at("people"));
  std::filesystem::create_directory_symlink(root.at("real-people"), root.at("people"));
  EXPECT_EQ(resolve_entity_path(fs, root.path(), person).error(),
            CommandError::validation("实体路径越过工作区边界。"));
}

// Resizing to 1 << 40 bytes makes a sparse file far past the cap; read_beneath answers EFBIG,
// which becomes a corrupt-data error naming the path.
TEST_F(WorkspacePathsTest, ResolveRefusesAFileBeyondTheCapWithoutReadingIt) {
  root.write(person, "");
  std::filesystem::resize_file(root.at(person), uint64_t{1} << 40);
  Result<std::string> bytes = resolve_entity_path(fs, root.path(), person);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), CommandError::corrupt("文件过大：" + person + " (> 8 MiB)"));
  // The cap is inclusive: a file of exactly kMaxRecordFileBytes is read in full.
  std::filesystem::resize_file(root.at(person), kMaxRecordFileBytes);
  EXPECT_EQ(resolve_entity_path(fs, root.path(), person)->size(), kMaxRecordFileBytes);
}

// "../x.md" fails in parsing, before any read is tried.
TEST_F(WorkspacePathsTest, ResolveReportsParseErrorsAndReadFailures) {
  EXPECT_EQ(resolve_entity_path(fs, root.path(), "../x.md").error(),
            CommandError::validation("实体路径越过工作区边界。"));
  root.write(person, "hello");
  // A read failure other than not-found, loop, cross-device or too-big gets the generic "cannot
  // read" wording.
  fs.fail_once(FsOp::ReadBeneath, EIO);
  EXPECT_EQ(resolve_entity_path(fs, root.path(), person).error(),
            CommandError::unavailable("无法读取实体：Input/output error (os error 5)"));
  // A root that is not canonical fails the containment test for every path.
  EXPECT_EQ(resolve_entity_path(fs, root.path() + "/people/..", person).error(),
            CommandError::validation("实体路径越过工作区边界。"));
}

// Three missing levels give three MakeDir calls; the file name is only joined onto the path, never
// created.
TEST_F(WorkspacePathsTest, EnsureFolderCreatesEachLevelInTurn) {
  std::string folder = root.at("system/tombstones/relationship_type");
  Result<std::string> target = ensure_entity_folder(fs, root.path(), folder, "x.json");
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_EQ(*target, folder + "/x.json");
  // On the second call every level is found by its stat, so the count stays at 3.
  EXPECT_EQ(fs.calls(FsOp::MakeDir), 3u);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_FALSE(root.exists("system/tombstones/relationship_type/x.json"));

  // A second time nothing is created.
  EXPECT_EQ(*ensure_entity_folder(fs, root.path(), folder, "x.json"), folder + "/x.json");
  EXPECT_EQ(fs.calls(FsOp::MakeDir), 3u);
}

// A plain file where a folder should be stops the walk at the not-a-folder step.
TEST_F(WorkspacePathsTest, EnsureFolderRefusesAPlainFile) {
  root.write("tags", "not a folder");
  Result<std::string> target = ensure_entity_folder(fs, root.path(), root.at("tags"), "x.json");
  ASSERT_FALSE(target.ok());
  EXPECT_EQ(target.error(), CommandError::validation("实体目录路径不是文件夹。"));
}

// Each folder is refused by a different check: the link by the walk, the outside folder and
// root+"2" by component containment, and "a/../../b" by its ".." component.
TEST_F(WorkspacePathsTest, EnsureFolderRefusesPathsAndLinksLeadingOut) {
  std::filesystem::create_symlink(outside.path(), root.at("people"));
  const std::vector<std::string> folders = {
      root.at("people"),
      outside.path(),
      root.at("a/../../b"),
      root.path() + "2",
  };
  for (const std::string& folder : folders) {
    Result<std::string> target = ensure_entity_folder(fs, root.path(), folder, "x.md");
    ASSERT_FALSE(target.ok()) << folder;
    EXPECT_EQ(target.error(), CommandError::validation("实体目录越过工作区边界。")) << folder;
  }
  // The ".." check runs before any folder is made, so nothing is left behind.
  EXPECT_FALSE(root.exists("a"));
  EXPECT_FALSE(root.exists("b"));
}

// A link is refused even though its target lies inside the root.
TEST_F(WorkspacePathsTest, EnsureFolderRefusesALinkEvenWhenItStaysInside) {
  root.make_dirs("real-people");
  std::filesystem::create_symlink(root.at("real-people"), root.at("people"));
  EXPECT_EQ(ensure_entity_folder(fs, root.path(), root.at("people"), "x.md").error(),
            CommandError::validation("实体目录越过工作区边界。"));
  std::filesystem::create_symlink(root.at("real-people"), root.at("system"));
  EXPECT_EQ(ensure_entity_folder(fs, root.path(), root.at("system/tombstones"), "x.md").error(),
            CommandError::validation("实体目录越过工作区边界。"));
  // The walk stops at the linked "system", so nothing is created through it in the target folder.
  EXPECT_FALSE(root.exists("real-people/tombstones"));
}

TEST_F(WorkspacePathsTest, EnsureFolderTakesAFolderMadeMeanwhile) {
  root.make_dirs("people");
  // The examination misses the folder, as if another writer made it just after.
  fs.fail_once(FsOp::Lstat, ENOENT);
  // The faked ENOENT leads to make_folder_at, which meets EEXIST; that is tolerated, and the
  // second stat finds a real folder.
  EXPECT_EQ(*ensure_entity_folder(fs, root.path(), root.at("people"), "x.md"),
            root.at("people/x.md"));
}

// A folder found in place may be one an earlier try made before its flush failed: the
// folder it is in is flushed all the same, and a failure of that flush fails the call.
TEST_F(WorkspacePathsTest, EnsureFolderFlushesTheParentOfAFolderFoundInPlace) {
  // The two upper levels already exist and only "person" is made, yet all three parents are
  // flushed in walk order.
  root.make_dirs("system/tombstones");
  const std::string folder = root.at("system/tombstones/person");
  ASSERT_TRUE(ensure_entity_folder(fs, root.path(), folder, "x.json").ok());
  std::vector<std::string> flushed;
  for (const FsCall& call : fs.call_log()) {
    if (call.op == FsOp::SyncDir) flushed.push_back(call.path);
  }
  EXPECT_EQ(flushed, (std::vector<std::string>{root.path(), root.at("system"),
                                               root.at("system/tombstones")}));

  // Failing only the root's flush is enough: the flush step maps to the "cannot create" wording.
  fs.fail_always(FsOp::SyncDir, EIO, path_is(root.path()));
  EXPECT_EQ(ensure_entity_folder(fs, root.path(), folder, "x.json").error(),
            CommandError::unavailable("无法创建实体目录：Input/output error (os error 5)"));
}

// One injected failure: the operation to fail, its errno, and the full unavailable message
// expected.
struct FolderFault {
  FsOp op;
  int errnum;
  std::string message;
};

// Lstat and OpenFolderAt failures map to "cannot examine", since EIO is neither ELOOP, EXDEV nor
// ENOTDIR; MakeDir and SyncDir failures map to "cannot create".
TEST_F(WorkspacePathsTest, EnsureFolderReportsFileSystemFailures) {
  const std::vector<FolderFault> cases = {
      {FsOp::Lstat, EIO, "无法检查实体目录：Input/output error (os error 5)"},
      {FsOp::OpenFolderAt, EIO, "无法检查实体目录：Input/output error (os error 5)"},
      {FsOp::MakeDir, ENOSPC, "无法创建实体目录：No space left on device (os error 28)"},
      // A folder made but not flushed into its parent could vanish in a power cut with
      // every file written into it.
      {FsOp::SyncDir, EIO, "无法创建实体目录：Input/output error (os error 5)"},
  };
  for (const FolderFault& c : cases) {
    // Faults are set with fail_always, so each case must clear the previous one before adding its
    // own.
    fs.clear_faults();
    fs.fail_always(c.op, c.errnum);
    Result<std::string> target = ensure_entity_folder(fs, root.path(), root.at("fresh"), "x.md");
    ASSERT_FALSE(target.ok()) << c.message;
    EXPECT_EQ(target.error(), CommandError::unavailable(c.message));
    EXPECT_TRUE(target.error().retryable);
    // "fresh" may have been made before the fault struck; removing it lets the next case find it
    // missing again.
    std::filesystem::remove(root.at("fresh"));
  }
  // The folder made, then gone again before it could be looked at.
  fs.clear_faults();
  // The two one-shot faults apply in turn: the first stat sees nothing, so the folder is made, and
  // the stat after making it fails with EIO.
  fs.fail_once(FsOp::Lstat, ENOENT);
  fs.fail_once(FsOp::Lstat, EIO);
  EXPECT_EQ(ensure_entity_folder(fs, root.path(), root.at("fresh"), "x.md").error(),
            CommandError::unavailable("无法检查实体目录：Input/output error (os error 5)"));
}

}  // namespace
}  // namespace quillory
