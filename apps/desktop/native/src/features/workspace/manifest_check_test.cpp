/*
 * Builds folders and manifest files in scratch roots and runs the manifest check on each one.
 * Every case records the step where it should stop, the error code and the message, or only the
 * message's start. A failure must carry no context and may be retryable only for
 * WorkspaceUnavailable. Passing cases and a linked root must answer the canonical root path.
 */
#include "features/workspace/manifest_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "model/format1_numbers.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Fixed lower-case ids. The upper-case form of kId is a case that must fail.
constexpr char kId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr char kDevice[] = "9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11";

// Builds a manifest by splicing text in raw. Format and version are JSON as written, so strings
// must carry their quotes. The extra text goes before the closing brace, so it must be empty or
// start with a comma. The defaults give a passing manifest.
std::string manifest(const std::string& format = "\"quillory-workspace\"",
                     const std::string& version = "1", const std::string& id = kId,
                     const std::string& extra = std::string(",\"created_by\":\"") + kDevice + "\"") {
  return "{\"format\":" + format + ",\"format_version\":" + version + ",\"workspace_id\":\"" + id +
         "\",\"created_at\":\"2024-05-01T08:30:00+02:00\"" + extra + "}";
}

struct Case {
  const char* name;
  // Builds the folder; answers the path handed to the check.
  std::function<std::string(ScratchRoot&)> build;
  // Only zero versus nonzero changes what is checked. Otherwise the number only labels the failure
  // output, following the order of the checks.
  int step;  // 0: the check passes
  ErrorCode code;
  std::string message;  // the whole message, or its start when `prefix`
  // When set, the message must start with `message` and be longer, because the reader's reason is
  // appended.
  bool prefix = false;
};

// Writes the bytes as the manifest at the scratch root and answers the root itself.
std::function<std::string(ScratchRoot&)> with_manifest(std::string bytes) {
  return [bytes](ScratchRoot& root) {
    root.write("quillory.workspace.json", bytes);
    return root.path();
  };
}

TEST(ManifestCheckTest, FixtureManifestsFailAtTheirStep) {
  const std::string corrupt = "工作区清单损坏：";
  const std::string format_one = "仅支持 Quillory Workspace Format 1。";
  const std::vector<Case> cases = {
      {"root missing", [](ScratchRoot& r) { return r.at("missing"); }, 1,
       ErrorCode::WorkspaceUnavailable, "工作区不可访问：No such file or directory (os error 2)"},
      {"root is a file",
       [](ScratchRoot& r) {
         r.write("file", "x");
         return r.at("file");
       },
       2, ErrorCode::Validation, "工作区路径不是文件夹。"},
      {"no manifest", [](ScratchRoot& r) { return r.path(); }, 3, ErrorCode::WorkspaceUnavailable,
       "无法解析工作区清单：No such file or directory (os error 2)"},
      {"manifest links outside",
       [](ScratchRoot& r) {
         r.write("outside.json", manifest());
         r.make_dirs("ws");
         // A manifest that is a link is refused at the boundary step, before anything is read.
         EXPECT_EQ(::symlink(r.at("outside.json").c_str(), r.at("ws/quillory.workspace.json").c_str()), 0);
         return r.at("ws");
       },
       4, ErrorCode::Validation, "工作区清单越过工作区边界。"},
      // A link is refused wherever it points: nothing below the root is followed.
      {"manifest links inside",
       [](ScratchRoot& r) {
         r.write("real.json", manifest());
         EXPECT_EQ(::symlink(r.at("real.json").c_str(), r.at("quillory.workspace.json").c_str()), 0);
         return r.path();
       },
       4, ErrorCode::Validation, "工作区清单越过工作区边界。"},
      {"manifest of a terabyte",
       [](ScratchRoot& r) {
         r.write("quillory.workspace.json", "");
         // resize_file makes a 2^40-byte file without writing its data. The expected answer is a
         // read failure with os error 27.
         std::filesystem::resize_file(r.at("quillory.workspace.json"), uint64_t{1} << 40);
         return r.path();
       },
       5, ErrorCode::WorkspaceUnavailable, "无法读取工作区清单：File too large (os error 27)"},
      {"manifest is a folder",
       [](ScratchRoot& r) {
         r.make_dirs("quillory.workspace.json");
         return r.path();
       },
       5, ErrorCode::WorkspaceUnavailable, "无法读取工作区清单：Is a directory (os error 21)"},
      {"byte-order mark", with_manifest("\xEF\xBB\xBF" + manifest()), 6, ErrorCode::CorruptData, corrupt, true},
      {"empty", with_manifest(""), 6, ErrorCode::CorruptData, corrupt, true},
      {"text after the object", with_manifest(manifest() + " {}"), 6, ErrorCode::CorruptData, corrupt, true},
      {"integer beyond 2^53-1", with_manifest(manifest("\"quillory-workspace\"", "1", kId, ",\"x\":[9007199254740992]")),
       7, ErrorCode::CorruptData, format1_range_message("9007199254740992")},
      {"upper-case id", with_manifest(manifest("\"quillory-workspace\"", "1", "0F8FAD5B-D9CB-469F-A165-70867728950E")),
       8, ErrorCode::CorruptData, corrupt, true},
      {"version 1.5", with_manifest(manifest("\"quillory-workspace\"", "1.5")), 8, ErrorCode::CorruptData, corrupt, true},
      {"version as text", with_manifest(manifest("\"quillory-workspace\"", "\"1\"")), 8, ErrorCode::CorruptData, corrupt, true},
      {"no workspace_id", with_manifest(R"({"format":"quillory-workspace","format_version":1,"created_at":"2024-05-01T08:30:00Z"})"),
       8, ErrorCode::CorruptData, corrupt + "missing field `workspace_id`"},
      {"format in other letter case", with_manifest(manifest("\"Quillory-Workspace\"")), 9, ErrorCode::Validation, format_one},
      {"version 2", with_manifest(manifest("\"quillory-workspace\"", "2")), 9, ErrorCode::Validation, format_one},
      // Passing manifests.
      {"created_by null", with_manifest(manifest("\"quillory-workspace\"", "1", kId, ",\"created_by\":null")), 0,
       ErrorCode::Internal, ""},
      {"created_by missing", with_manifest(manifest("\"quillory-workspace\"", "1", kId, "")), 0, ErrorCode::Internal, ""},
      {"extra members", with_manifest(manifest("\"quillory-workspace\"", "1", kId, ",\"later\":{\"a\":[1,2.5]}")), 0,
       ErrorCode::Internal, ""},
      {"array form",
       with_manifest(std::string(R"(["quillory-workspace",1,")") + kId + R"(","2024-05-01T08:30:00Z",null])"), 0,
       ErrorCode::Internal, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh scratch root, so files from one case never affect the next.
    ScratchRoot root;
    const std::string path = c.build(root);
    Result<std::string> checked = load_workspace_manifest(default_file_system(), path);
    if (c.step == 0) {
      ASSERT_TRUE(checked.ok()) << checked.error().message;
      // The answer is expected to equal the scratch root's path exactly.
      EXPECT_EQ(*checked, root.path());
      continue;
    }
    ASSERT_FALSE(checked.ok()) << "step " << c.step;
    const CommandError& error = checked.error();
    EXPECT_EQ(error.code, c.code) << "step " << c.step;
    // Only the file system's failures may succeed later.
    EXPECT_EQ(error.retryable, c.code == ErrorCode::WorkspaceUnavailable) << "step " << c.step;
    EXPECT_TRUE(error.context.empty());
    if (c.prefix) {
      EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << "step " << c.step << ": " << error.message;
      EXPECT_GT(error.message.size(), c.message.size()) << "the reader's reason follows";
    } else {
      EXPECT_EQ(error.message, c.message) << "step " << c.step;
    }
  }
}

TEST(ManifestCheckTest, AnswersTheCanonicalRootOfALinkedFolder) {
  ScratchRoot root;
  root.write("ws/quillory.workspace.json", manifest());
  ASSERT_EQ(::symlink(root.at("ws").c_str(), root.at("link").c_str()), 0);
  // A trailing slash on a link to the folder still answers the link's target, with the link
  // resolved.
  Result<std::string> checked = load_workspace_manifest(default_file_system(), root.at("link/"));
  ASSERT_TRUE(checked.ok()) << checked.error().message;
  EXPECT_EQ(*checked, root.at("ws"));
}

}  // namespace
}  // namespace quillory
