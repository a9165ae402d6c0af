// A power cut at any point of creating a workspace leaves either no workspace, or one that
// reads back whole; once the creation answered, the workspace with its manifest and the
// owner's profile is there. The creation runs through a file system that records every
// change below the parent folder; after each prefix, every content the folder may have
// after a cut there is written out and read back.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "features/workspace/workspace_command_test_support.h"
#include "features/workspace/workspace_creation.h"
#include "model/manifest.h"
#include "storage/power_cut_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/scan.h"

namespace quillory {
namespace {

using workspace_command_test::kDevice;

TEST(WorkspaceCreationPowerCut, EveryCutLeavesNoWorkspaceOrAWholeOne) {
  storage_test::ScratchRoot scratch;
  scratch.make_dirs("config");
  scratch.make_dirs("data");
  scratch.make_dirs("parent");
  RealFileSystem real;
  auto recorder = std::make_shared<PowerCutFileSystem>(real, scratch.at("parent"));
  AppState state(std::string(kDevice), recorder, WorkspaceServiceOptions{.watch = false});
  state.set_cache_db_path(scratch.at("data/workspace-cache.sqlite3"));
  ASSERT_TRUE(load_workspace_selection(state, scratch.at("config/workspace-selection.json")).ok());

  ASSERT_TRUE(create_workspace(scratch.at("parent"), "ws", state).ok());
  const size_t answered = recorder->change_count();

  size_t images = 0;
  for (size_t prefix = 0; prefix <= answered; ++prefix) {
    for (const FolderImage& image : recorder->images_after(prefix)) {
      ++images;
      const std::string where = "cut after " + std::to_string(prefix) + " of " +
                                std::to_string(answered) + " changes";
      storage_test::ScratchRoot after;
      PowerCutFileSystem::materialize(image, after.path());
      const std::string root = after.at("ws");
      const bool has_manifest = image.contains("ws/quillory.workspace.json");
      if (prefix == answered) {
        ASSERT_TRUE(has_manifest) << where;
      }
      if (!has_manifest) continue;
      // A manifest that is there is whole, and so is every record beside it.
      EXPECT_TRUE(manifest_from_json_text(*image.at("ws/quillory.workspace.json")).ok()) << where;
      Result<WorkspaceSnapshot> scanned = scan_workspace(root);
      ASSERT_TRUE(scanned.ok()) << where << ": " << scanned.error().message;
      for (const ScanIssue& issue : scanned->issues) {
        ADD_FAILURE() << where << ": " << issue.path << ": " << issue.message;
      }
      if (prefix == answered) {
        EXPECT_TRUE(read_entity_document(root, "profile/profile.md").ok()) << where;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  std::cout << "power cut: create_workspace, " << answered + 1 << " cut points, " << images
            << " folder states after a cut\n";
}

}  // namespace
}  // namespace quillory
