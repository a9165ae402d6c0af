/*
 * Tests check_workspace_manifest through open_workspace_manifest: the canonical root it returns,
 * how it refuses bad manifest contents and unusable folders, and which refusals are retryable. The
 * file system is the real one wrapped in FaultFileSystem, so single operations can be made to fail
 * with a chosen errno.
 */
#include "workspace/manifest_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "model/format1_numbers.h"
#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Lowercase and hyphenated; the upper-case form of the same ID is refused as non-canonical.
constexpr char kWorkspaceId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

// `version` is pasted in as a raw JSON value, so "1.0" becomes a non-integer number. Passing an
// empty `extra` leaves created_by out.
std::string manifest(const std::string& format, const std::string& version,
                     const std::string& extra = R"(,"created_by":"9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11")",
                     const std::string& workspace_id = kWorkspaceId) {
  return R"({"format":")" + format + R"(","format_version":)" + version +
         R"(,"workspace_id":")" + workspace_id + R"(","created_at":"2024-05-01T08:30:00Z")" +
         extra + "}\n";
}

// `fs` wraps `real`, so faults set on `fs` only change what the code under test sees.
class ManifestCheckTest : public ::testing::Test {
 protected:
  void write_manifest(const std::string& bytes) { root.write("quillory.workspace.json", bytes); }

  ScratchRoot root;
  RealFileSystem real;
  FaultFileSystem fs{real};
};

TEST_F(ManifestCheckTest, AcceptsFormatOneAndAnswersTheCanonicalRoot) {
  const std::vector<std::string> accepted = {
      manifest("quillory-workspace", "1"),
      // created_by may be left out, and keys of later versions are skipped.
      manifest("quillory-workspace", "1", R"(,"future":{"nested":[1,2]})"),
  };
  for (const std::string& bytes : accepted) {
    write_manifest(bytes);
    // "/./" after the root must still canonicalize to root.path() itself.
    Result<std::string> opened = open_workspace_manifest(fs, root.path() + "/./");
    ASSERT_TRUE(opened.ok()) << bytes << opened.error().message;
    EXPECT_EQ(*opened, root.path());
  }
}

TEST_F(ManifestCheckTest, AnswersTheCanonicalRootOfALinkedFolder) {
  write_manifest(manifest("quillory-workspace", "1"));
  root.make_dirs("elsewhere");
  // The root is reached only through a link; the answer is the folder the link resolves to.
  ASSERT_EQ(::symlink(root.path().c_str(), root.at("elsewhere/link").c_str()), 0);
  Result<std::string> opened = open_workspace_manifest(fs, root.at("elsewhere/link"));
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*opened, root.path());
}

TEST_F(ManifestCheckTest, RefusesManifestsByTheTable) {
  struct Case {
    std::string bytes;
    std::string message;  // exact, or the prefix when `prefix_only`
    bool prefix_only;
    ErrorCode code;
  };
  const std::string format_one = "仅支持 Quillory Workspace Format 1。";
  // Wrong or upper-case format names and format_version 2 parse fine but are refused as
  // Validation. Malformed or incomplete contents are CorruptData with a detail after the prefix.
  const std::vector<Case> cases = {
      {manifest("Quillory-Workspace", "1"), format_one, false, ErrorCode::Validation},
      {manifest("quillory-workspace", "2"), format_one, false, ErrorCode::Validation},
      {manifest("quillory-workspace", "1.0"), "工作区清单损坏：", true, ErrorCode::CorruptData},
      {manifest("quillory-workspace", "1", "", "0F8FAD5B-D9CB-469F-A165-70867728950E"),
       "工作区清单损坏：", true, ErrorCode::CorruptData},
      {manifest("quillory-workspace", "1", R"(,"unused":9007199254740992)"),
       format1_range_message("9007199254740992"), false, ErrorCode::CorruptData},
      {R"({"format":"quillory-workspace"} x)", "工作区清单损坏：", true, ErrorCode::CorruptData},
      {R"({"format":"quillory-workspace","format_version":1})", "工作区清单损坏：", true,
       ErrorCode::CorruptData},
      {"[]", "工作区清单损坏：", true, ErrorCode::CorruptData},
  };
  for (const Case& c : cases) {
    write_manifest(c.bytes);
    Result<std::string> opened = open_workspace_manifest(fs, root.path());
    ASSERT_FALSE(opened.ok()) << c.bytes;
    const CommandError& error = opened.error();
    if (c.prefix_only) {
      // rfind at position 0 tests for a prefix; the size check below makes sure a detail follows
      // it.
      EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << c.bytes << " -> " << error.message;
      EXPECT_GT(error.message.size(), c.message.size()) << c.bytes;
    } else {
      EXPECT_EQ(error.message, c.message) << c.bytes;
    }
    EXPECT_EQ(error.code, c.code) << c.bytes;
    // Bad contents stay bad on a later attempt, so no refusal here is retryable.
    EXPECT_FALSE(error.retryable) << c.bytes;
    EXPECT_TRUE(error.context.empty());
  }
}

TEST_F(ManifestCheckTest, NamesTheCanonicalUuidRuleForAnUpperCaseWorkspaceId) {
  write_manifest(manifest("quillory-workspace", "1", "", "0F8FAD5B-D9CB-469F-A165-70867728950E"));
  Result<std::string> opened = open_workspace_manifest(fs, root.path());
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("canonical UUID must use lowercase hyphenated text"),
            std::string::npos)
      << opened.error().message;
}

TEST_F(ManifestCheckTest, RefusesFoldersByTheTable) {
  root.write("plain-file", "x");
  root.make_dirs("empty");
  // A folder named like the manifest: stat_beneath succeeds with a non-link type, so the failure
  // comes from the read (EISDIR).
  root.make_dirs("folder-manifest/quillory.workspace.json");
  root.make_dirs("escape");
  root.write("outside.json", manifest("quillory-workspace", "1"));
  ASSERT_EQ(::symlink(root.at("outside.json").c_str(),
                      root.at("escape/quillory.workspace.json").c_str()),
            0);
  // A link is refused wherever it points, even to a valid manifest inside the folder.
  root.write("inner-link/real.json", manifest("quillory-workspace", "1"));
  // The link's target is relative and inside the same folder, yet stat_beneath reports a link and
  // the check refuses it.
  ASSERT_EQ(::symlink("real.json", root.at("inner-link/quillory.workspace.json").c_str()), 0);
  root.write("huge/quillory.workspace.json", "");
  // A sparse file far beyond kMaxRecordFileBytes; read_beneath refuses it with EFBIG without
  // reading it.
  std::filesystem::resize_file(root.at("huge/quillory.workspace.json"), uint64_t{1} << 40);

  struct Case {
    std::string path;
    std::string message;
    ErrorCode code;
  };
  // A missing folder fails at canonicalize, and a missing manifest fails at stat_beneath, so the
  // two get different prefixes.
  const std::vector<Case> cases = {
      {root.at("missing"), "工作区不可访问：No such file or directory (os error 2)",
       ErrorCode::WorkspaceUnavailable},
      {root.at("plain-file"), "工作区路径不是文件夹。", ErrorCode::Validation},
      {root.at("empty"), "无法解析工作区清单：No such file or directory (os error 2)",
       ErrorCode::WorkspaceUnavailable},
      {root.at("escape"), "工作区清单越过工作区边界。", ErrorCode::Validation},
      {root.at("inner-link"), "工作区清单越过工作区边界。", ErrorCode::Validation},
      {root.at("huge"), "无法读取工作区清单：File too large (os error 27)",
       ErrorCode::WorkspaceUnavailable},
      {root.at("folder-manifest"), "无法读取工作区清单：Is a directory (os error 21)",
       ErrorCode::WorkspaceUnavailable},
  };
  for (const Case& c : cases) {
    Result<std::string> opened = open_workspace_manifest(fs, c.path);
    ASSERT_FALSE(opened.ok()) << c.path;
    EXPECT_EQ(opened.error().message, c.message) << c.path;
    EXPECT_EQ(opened.error().code, c.code) << c.path;
    // Only the unavailable cases, which may succeed later, are retryable.
    EXPECT_EQ(opened.error().retryable, c.code == ErrorCode::WorkspaceUnavailable) << c.path;
  }
  // Checking creates nothing.
  EXPECT_EQ(root.names("empty"), std::vector<std::string>{});
}

TEST_F(ManifestCheckTest, AnUnreachableFolderIsRetryable) {
  write_manifest(manifest("quillory-workspace", "1"));
  struct Case {
    FsOp op;
    std::string message;
  };
  const std::vector<Case> cases = {
      {FsOp::Canonicalize, "工作区不可访问：Input/output error (os error 5)"},
      {FsOp::Stat, "工作区不可访问：Input/output error (os error 5)"},
      {FsOp::ReadBeneath, "无法读取工作区清单：Input/output error (os error 5)"},
  };
  for (const Case& c : cases) {
    fs.clear_faults();
    // Faults are cleared before each case, so exactly one operation fails; EIO on the read is not
    // ELOOP, so it counts as unreachable rather than outside the root.
    fs.fail_always(c.op, EIO);
    Result<std::string> opened = open_workspace_manifest(fs, root.path());
    ASSERT_FALSE(opened.ok()) << c.message;
    EXPECT_EQ(opened.error().message, c.message);
    EXPECT_EQ(opened.error().code, ErrorCode::WorkspaceUnavailable);
    EXPECT_TRUE(opened.error().retryable);
  }
  fs.clear_faults();
  // Only the manifest's stat_beneath fails, and only once; the message takes the "无法解析" prefix of
  // that step.
  fs.fail_once(FsOp::StatBeneath, EACCES, path_ends_with("quillory.workspace.json"));
  Result<std::string> opened = open_workspace_manifest(fs, root.path());
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().message, "无法解析工作区清单：Permission denied (os error 13)");
  EXPECT_TRUE(opened.error().retryable);
}

}  // namespace
}  // namespace quillory
