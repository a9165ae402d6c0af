#include "storage/folder_creation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

class MakeFolderAllTest : public ::testing::Test {
 protected:
  // The folders flushed so far, in order.
  std::vector<std::string> flushed() const {
    std::vector<std::string> out;
    for (const FsCall& call : fs.call_log()) {
      if (call.op == FsOp::SyncDir) out.push_back(call.path);
    }
    return out;
  }

  storage_test::ScratchRoot root;
  RealFileSystem real;
  FaultFileSystem fs{real};
};

TEST_F(MakeFolderAllTest, EachFolderMadeIsFlushedIntoTheFolderItIsIn) {
  root.make_dirs("a");
  ASSERT_TRUE(make_folder_all(fs, root.at("a/b/c")).ok());
  EXPECT_TRUE(std::filesystem::is_directory(root.at("a/b/c")));
  // "a" was found in place before "b" was made in it: flushed too.
  EXPECT_EQ(flushed(), (std::vector<std::string>{root.path(), root.at("a"), root.at("a/b")}));

  root.write("file", "x");
  EXPECT_EQ(make_folder_all(fs, root.at("file")).error().code, EEXIST);
  EXPECT_EQ(make_folder_all(fs, root.at("file/d")).error().code, ENOTDIR);
}

// A folder made by a call whose flush failed is found in place by the next call, which
// must flush it before it answers; until that flush succeeds, every call fails.
TEST_F(MakeFolderAllTest, AFolderFoundInPlaceIsFlushedIntoItsParent) {
  fs.fail_always(FsOp::SyncDir, EIO, path_is(root.at("a")));
  EXPECT_EQ(make_folder_all(fs, root.at("a/b")).error().code, EIO);
  EXPECT_TRUE(std::filesystem::is_directory(root.at("a/b")));
  EXPECT_EQ(make_folder_all(fs, root.at("a/b")).error().code, EIO);
  EXPECT_EQ(make_folder_all(fs, root.at("a/b/c")).error().code, EIO);

  fs.clear_faults();
  const size_t before = flushed().size();
  ASSERT_TRUE(make_folder_all(fs, root.at("a/b")).ok());
  std::vector<std::string> now = flushed();
  EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(before), now.end()),
            std::vector<std::string>{root.at("a")});
}

}  // namespace
}  // namespace quillory
