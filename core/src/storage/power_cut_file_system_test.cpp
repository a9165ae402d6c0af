#include "storage/power_cut_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

bool has_image(const std::vector<FolderImage>& images, const FolderImage& wanted) {
  return std::find(images.begin(), images.end(), wanted) != images.end();
}

// The model itself: what survives a cut depends on which flushes came before it.
TEST(PowerCutFileSystemTest, OnlyFlushedDataAndFlushedFolderChangesAreSure) {
  ScratchRoot root;
  root.make_dirs("keep");
  root.write("keep/old", "old");
  RealFileSystem real;
  PowerCutFileSystem fs(real, root.path());
  FsResult<FolderHandle> top = fs.open_folder(root.path(), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  FsResult<FolderHandle> keep = fs.open_folder_at(*top, "keep");
  ASSERT_TRUE(keep.ok());

  ASSERT_TRUE(fs.make_folder_at(*top, "fresh", 0777).ok());                  // 0
  ASSERT_TRUE(fs.write_new_file_at(*keep, ".tmp", "new bytes").ok());        // 1-3
  ASSERT_TRUE(fs.rename_at(*keep, ".tmp", "old", RenameMode::Replace).ok());  // 4
  ASSERT_TRUE(fs.sync_folder(*keep).ok());                                   // 5
  ASSERT_TRUE(fs.remove_file_at(*keep, "old").ok());                         // 6
  ASSERT_EQ(fs.change_count(), 7u);

  const FolderImage before{{"keep", std::nullopt}, {"keep/old", "old"}};
  const FolderImage renamed{{"keep", std::nullopt}, {"keep/old", "new bytes"}};
  const FolderImage with_fresh_folder{
      {"fresh", std::nullopt}, {"keep", std::nullopt}, {"keep/old", "new bytes"}};

  struct Cut {
    size_t prefix;
    std::function<void(const std::vector<FolderImage>&)> check;
  };
  const std::vector<Cut> cuts = {
      {0, [&](const auto& images) { EXPECT_EQ(images, std::vector<FolderImage>{before}); }},
      // Written but not flushed: the temporary file may be empty or torn, or gone.
      {3,
       [&](const auto& images) {
         EXPECT_TRUE(has_image(images, before));
         EXPECT_TRUE(has_image(images, FolderImage{{"fresh", std::nullopt},
                                                   {"keep", std::nullopt},
                                                   {"keep/.tmp", "new "},
                                                   {"keep/old", "old"}}));
       }},
      // Renamed, the folder not flushed: the rename may be lost.
      {5,
       [&](const auto& images) {
         EXPECT_TRUE(has_image(images, before));
         EXPECT_TRUE(has_image(images, with_fresh_folder));
       }},
      // Flushed: the rename is sure, the unflushed folder made before it is not.
      {6,
       [&](const auto& images) {
         EXPECT_FALSE(has_image(images, before));
         EXPECT_TRUE(has_image(images, renamed));
         EXPECT_TRUE(has_image(images, with_fresh_folder));
       }},
      // Removed without a flush: the file may come back.
      {7,
       [&](const auto& images) {
         EXPECT_TRUE(has_image(images, renamed));
         EXPECT_TRUE(has_image(images, FolderImage{{"fresh", std::nullopt}, {"keep", std::nullopt}}));
       }},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.prefix);
    cut.check(fs.images_after(cut.prefix));
  }
}

TEST(PowerCutFileSystemTest, AnImageIsWrittenBackAsItWasRead) {
  ScratchRoot root;
  root.make_dirs("a/b");
  root.write("a/b/c.json", "{}");
  root.write("top", "");
  const FolderImage image = PowerCutFileSystem::read_image(root.path());
  ScratchRoot copy;
  PowerCutFileSystem::materialize(image, copy.path());
  EXPECT_EQ(PowerCutFileSystem::read_image(copy.path()), image);
  EXPECT_EQ(image.size(), 4u);
}

}  // namespace
}  // namespace quillory
