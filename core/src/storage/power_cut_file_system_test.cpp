#include "storage/power_cut_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// The device keeps no order: of two unflushed changes in one folder, the later may survive
// while the earlier is lost, and a flush of one folder makes only its own changes sure.
TEST(PowerCutFileSystemTest, EachUnflushedFolderChangeIsLostOnItsOwn) {
  ScratchRoot root;
  RealFileSystem real;
  PowerCutFileSystem fs(real, root.path());
  FsResult<FolderHandle> top = fs.open_folder(root.path(), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  ASSERT_TRUE(fs.make_folder_at(*top, "a", 0777).ok());
  ASSERT_TRUE(fs.make_folder_at(*top, "b", 0777).ok());
  FsResult<FolderHandle> a = fs.open_folder_at(*top, "a");
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(fs.write_new_file_at(*a, "f", "data").ok());
  ASSERT_TRUE(fs.sync_folder(*a).ok());

  const std::vector<FolderImage> images = fs.images_after(fs.change_count());
  EXPECT_TRUE(has_image(images, FolderImage{{"b", std::nullopt}}));
  EXPECT_TRUE(has_image(images, FolderImage{{"a", std::nullopt}, {"a/f", "data"}}));
  // The file's entry is sure in its folder, but the folder itself is not in the root.
  EXPECT_TRUE(has_image(images, FolderImage{}));
  for (const FolderImage& image : images) {
    if (image.contains("a")) EXPECT_EQ(image.at("a/f"), "data");
  }
}

// Each file's unflushed data has a fate of its own: lost, torn, zero-filled or whole.
TEST(PowerCutFileSystemTest, EachFileLosesTearsZeroesOrKeepsItsUnflushedDataOnItsOwn) {
  ScratchRoot root;
  root.write("x", "old x");
  root.write("y", "old y");
  RealFileSystem real;
  PowerCutFileSystem fs(real, root.path());
  const std::string x = root.at("x");
  const std::string y = root.at("y");
  fs.record(DiskChange::Kind::Write, x, {}, "new x", 0);
  fs.record(DiskChange::Kind::Write, y, {}, "longer y", 2);
  fs.record(DiskChange::Kind::Truncate, y, {}, {}, 4);

  const CutImages cut = fs.cut_images(fs.change_count());
  EXPECT_EQ(cut.entry_subsets, 1u);
  EXPECT_EQ(cut.combinations, 16u);
  EXPECT_EQ(cut.file_fates, (std::array<size_t, kFileFateCount>{8, 8, 8, 8}));
  // x: rewritten whole. Torn: half of the new bytes over the old ones.
  const std::vector<std::string> xs = {"old x", "ned x", std::string(5, '\0'), "new x"};
  // y: written at 2, then cut to 4. Torn: the first half of the changes (the write, not
  // the cut); zero-filled: zeros where the write went.
  const std::vector<std::string> ys = {"old y", "ollonger y", std::string("ol\0\0", 4), "ollo"};
  EXPECT_EQ(cut.images.size(), xs.size() * ys.size());
  for (const std::string& x_bytes : xs) {
    for (const std::string& y_bytes : ys) {
      EXPECT_TRUE(has_image(cut.images, FolderImage{{"x", x_bytes}, {"y", y_bytes}}))
          << x_bytes << " / " << y_bytes;
    }
  }
  // A flush makes the data sure.
  fs.record(DiskChange::Kind::FlushFile, y);
  EXPECT_EQ(fs.cut_images(fs.change_count()).images.size(), xs.size());
}

// Past the bounds not every subset is tried, but every set of a few lost changes is.
TEST(PowerCutFileSystemTest, ManyUnflushedChangesAreTriedWithinTheBounds) {
  ScratchRoot root;
  RealFileSystem real;
  PowerCutFileSystem fs(real, root.path());
  FsResult<FolderHandle> top = fs.open_folder(root.path(), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  constexpr size_t kFolders = 12;
  for (size_t i = 0; i < kFolders; ++i) {
    ASSERT_TRUE(fs.make_folder_at(*top, "d" + std::to_string(i + 10), 0777).ok());
  }
  const CutImages cut = fs.cut_images(fs.change_count());
  EXPECT_LT(cut.entry_subsets, size_t{1} << kFolders);
  // Up to three of twelve lost, up to three kept (299 each), and the drawn ones.
  EXPECT_GE(cut.entry_subsets, 2 * 299u);
  EXPECT_LE(cut.entry_subsets, 2 * 299u + PowerCutFileSystem::kSampledSubsets);
  FolderImage all;
  for (size_t i = 0; i < kFolders; ++i) all["d" + std::to_string(i + 10)] = std::nullopt;
  for (size_t i = 0; i < kFolders; ++i) {
    FolderImage one_lost = all;
    one_lost.erase("d" + std::to_string(i + 10));
    EXPECT_TRUE(has_image(cut.images, one_lost)) << i;
  }
  // The same every time: the draws have a fixed seed.
  EXPECT_EQ(fs.cut_images(fs.change_count()).images, cut.images);
}

TEST(PowerCutFileSystemTest, ARestartTakesThePresentContentAsOnTheDevice) {
  ScratchRoot root;
  RealFileSystem real;
  PowerCutFileSystem fs(real, root.path());
  FsResult<FolderHandle> top = fs.open_folder(root.path(), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  ASSERT_TRUE(fs.make_folder_at(*top, "set-up", 0777).ok());
  fs.restart();
  EXPECT_EQ(fs.change_count(), 0u);
  const FolderImage set_up{{"set-up", std::nullopt}};
  EXPECT_EQ(fs.images_after(0), std::vector<FolderImage>{set_up});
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
