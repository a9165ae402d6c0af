/*
 * Tests `preview_workspace` on scratch folders. The manifest's values are reported without judging
 * them, any read failure gives the same error, and any non-JSON manifest gives a second error.
 * Link and size checks keep another folder's manifest or records from showing up. Each expectation
 * is the full serialized preview, so field order and defaults are checked too.
 */
#include "features/workspace/workspace_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shapes/codec.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Each case gets a fresh folder holding the manifest and one people record, so the counts are
// always {"person":1}.
TEST(WorkspacePreviewTest, TakesWhatTheManifestSaysWithoutJudgingIt) {
  struct Case {
    std::string manifest;
    // The serialized preview starts with the path, which changes per run. Only the rest of the
    // object is stored here.
    std::string answer;  // the preview after `{"path":<root>,`
  };
  const std::vector<Case> cases = {
      {R"({"format":"quillory-workspace","format_version":1,"workspace_id":"11111111-2222-4333-8444-555555555555","created_at":"2024-05-01T08:30:00Z"})",
       R"("workspace_id":"11111111-2222-4333-8444-555555555555","format_version":1,"created_at":"2024-05-01T08:30:00Z","counts":{"person":1}})"},
      // Another format or version, ids of any form, numbers beyond the rules: answered as is.
      {R"({"format":"other","format_version":7,"workspace_id":"NOT-A-UUID","created_at":"yesterday","big":1e999})",
       R"("workspace_id":"NOT-A-UUID","format_version":7,"created_at":"yesterday","counts":{"person":1}})"},
      // Values of the wrong kind are left empty; 1.0 and -1 are no digits-only integers.
      {R"({"format_version":1.0,"workspace_id":5,"created_at":null})",
       R"("workspace_id":"","format_version":0,"created_at":null,"counts":{"person":1}})"},
      {R"({"format_version":-1})", R"("workspace_id":"","format_version":0,"created_at":null,"counts":{"person":1}})"},
      {R"({"format_version":"1"})", R"("workspace_id":"","format_version":0,"created_at":null,"counts":{"person":1}})"},
      // Valid JSON that is no object.
      {R"([1,2])", R"("workspace_id":"","format_version":0,"created_at":null,"counts":{"person":1}})"},
      {"\"text\"", R"("workspace_id":"","format_version":0,"created_at":null,"counts":{"person":1}})"},
  };
  // Making a new root per case keeps earlier manifests from leaking into later ones.
  for (const Case& c : cases) {
    ScratchRoot root;
    root.write("quillory.workspace.json", c.manifest);
    root.write("people/0f8fad5b-d9cb-469f-a165-70867728950e.md", "x");
    Result<WorkspacePreview> preview = preview_workspace(root.path());
    ASSERT_TRUE(preview.ok()) << c.manifest << preview.error().message;
    EXPECT_EQ(to_json_text(*preview), R"({"path":")" + root.path() + "\"," + c.answer) << c.manifest;
  }
}

TEST(WorkspacePreviewTest, FailsWithoutAReadableJsonManifest) {
  ScratchRoot root;
  const CommandError unreadable =
      CommandError::internal("无法读取工作区清单，确认路径是否包含有效的羽笺仓库。");
  const CommandError not_json = CommandError::internal("工作区清单格式错误。");

  // An empty folder has no manifest, so it is unreadable rather than not JSON.
  EXPECT_EQ(preview_workspace(root.path()).error(), unreadable);
  EXPECT_EQ(preview_workspace(root.at("missing")).error(), unreadable);
  // A directory sitting at the manifest's name cannot be read as a file.
  root.make_dirs("folder/quillory.workspace.json");
  EXPECT_EQ(preview_workspace(root.at("folder")).error(), unreadable);
  // The cases are empty text, an unclosed object, an object after a UTF-8 byte-order mark, and two
  // values in a row. All four fail parsing.
  for (const char* bytes : {"", "{", "\xEF\xBB\xBF{}", "{} {}"}) {
    root.write("quillory.workspace.json", bytes);
    EXPECT_EQ(preview_workspace(root.path()).error(), not_json) << bytes;
  }
}

// Nothing inside the folder is followed when it is a link, and nothing larger than a
// record is read: the preview never shows another folder's manifest or counts.
TEST(WorkspacePreviewTest, NeitherFollowsALinkNorReadsAGiantManifest) {
  const CommandError unreadable =
      CommandError::internal("无法读取工作区清单，确认路径是否包含有效的羽笺仓库。");
  ScratchRoot root;
  ScratchRoot outside;
  outside.write("quillory.workspace.json",
                R"({"format":"quillory-workspace","format_version":1,"workspace_id":"11111111-2222-4333-8444-555555555555"})");
  outside.write("people/aaaaaa.md", "x");
  // The manifest is a link to a valid manifest in another folder. Reading beneath the root must
  // refuse it.
  std::filesystem::create_symlink(outside.at("quillory.workspace.json"),
                                  root.at("quillory.workspace.json"));
  EXPECT_EQ(preview_workspace(root.path()).error(), unreadable);

  std::filesystem::remove(root.at("quillory.workspace.json"));
  root.write("quillory.workspace.json", "");
  // Resizing makes a sparse 2^40-byte file without writing its bytes, so the size cap refuses it
  // before any read.
  std::filesystem::resize_file(root.at("quillory.workspace.json"), uint64_t{1} << 40);
  EXPECT_EQ(preview_workspace(root.path()).error(), unreadable);

  std::filesystem::remove(root.at("quillory.workspace.json"));
  // An empty object is valid JSON, so this preview succeeds with default fields.
  root.write("quillory.workspace.json", "{}");
  // The people folder is a link to another folder's records, which the count must not follow.
  std::filesystem::create_directory_symlink(outside.at("people"), root.at("people"));
  Result<WorkspacePreview> preview = preview_workspace(root.path());
  ASSERT_TRUE(preview.ok());
  // Empty counts show that the linked folder's record was not counted.
  EXPECT_NE(to_json_text(*preview).find(R"("counts":{})"), std::string::npos);
}

}  // namespace
}  // namespace quillory
