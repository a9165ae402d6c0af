/*
 * Drives the reveal command with a revealer that records every folder it is asked to show and can
 * be set to fail. The tests cover missing paths, plain files, links, "..", a failing revealer, a
 * null revealer, and installing and removing the process-wide revealer.
 */
#include "features/workspace/folder_reveal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

class RecordingRevealer final : public FolderRevealer {
 public:
  Result<void, std::string> reveal(const std::string& folder) override {
    shown.push_back(folder);
    // Once a failure text is set, each call still records the folder and then returns that text as
    // its error.
    if (!failure.empty()) return failure;
    return {};
  }
  std::vector<std::string> shown;
  std::string failure;
};

TEST(FolderRevealTest, OnlyAnExistingFolderIsShown) {
  ScratchRoot root;
  root.write("file.txt", "x");
  root.make_dirs("ws");
  ASSERT_EQ(::symlink(root.at("ws").c_str(), root.at("link").c_str()), 0);
  RecordingRevealer revealer;
  FileSystem& fs = default_file_system();

  Result<void, std::string> missing = open_workspace_in_finder(fs, &revealer, root.at("missing"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "仓库目录不存在：No such file or directory (os error 2)");
  Result<void, std::string> file = open_workspace_in_finder(fs, &revealer, root.at("file.txt"));
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "仓库路径不是文件夹。");
  // Neither the missing path nor the file reached the revealer, because the path checks come
  // first.
  EXPECT_TRUE(revealer.shown.empty());

  // The canonical folder is what the desktop is asked to show.
  EXPECT_TRUE(open_workspace_in_finder(fs, &revealer, root.at("link/../ws/")).ok());
  EXPECT_TRUE(open_workspace_in_finder(fs, &revealer, root.at("link")).ok());
  // A path through the link with ".." and a trailing slash, and the link alone, both resolve to
  // ws, so ws is recorded twice.
  EXPECT_EQ(revealer.shown, (std::vector<std::string>{root.at("ws"), root.at("ws")}));

  revealer.failure = "The name org.freedesktop.FileManager1 was not provided";
  Result<void, std::string> refused = open_workspace_in_finder(fs, &revealer, root.at("ws"));
  ASSERT_FALSE(refused.ok());
  // The revealer's own detail follows the prefix unchanged.
  EXPECT_EQ(refused.error(), "无法打开仓库目录：The name org.freedesktop.FileManager1 was not provided");
  Result<void, std::string> none = open_workspace_in_finder(fs, nullptr, root.at("ws"));
  ASSERT_FALSE(none.ok());
  // A null revealer reports kNoRevealerDetail after the same prefix.
  EXPECT_EQ(none.error(), "无法打开仓库目录：no file manager is available");
}

TEST(FolderRevealTest, TheCommandUsesTheInstalledRevealer) {
  ScratchRoot root;
  auto revealer = std::make_shared<RecordingRevealer>();
  install_folder_revealer(revealer);
  EXPECT_TRUE(open_workspace_in_finder(root.path()).ok());
  install_folder_revealer(nullptr);
  EXPECT_FALSE(open_workspace_in_finder(root.path()).ok());
  // After uninstalling, the second command fails without reaching the revealer, so only the first
  // path is recorded.
  EXPECT_EQ(revealer->shown, std::vector<std::string>{root.path()});
}

}  // namespace
}  // namespace quillory
