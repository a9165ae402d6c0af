/*
 * Checks that a subclass of ForwardingFileSystem that overrides nothing sends each call to the
 * wrapped file system. A FaultFileSystem over the default file system records the calls it
 * receives. The test makes each call once inside a scratch folder, checks every answer, then
 * compares the whole log and what is left on disk.
 */
#include "storage/forwarding_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

// Needed because the base constructor is protected; it adds no overrides, so every call takes the
// plain forwarding path.
class PassingFileSystem final : public ForwardingFileSystem {
 public:
  explicit PassingFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}
};

// Each call reaches the call of the same name below, with its own arguments: the fault
// file system underneath logs them (the calls at an open folder under the path call that
// does the same, the renames under their new name).
TEST(ForwardingFileSystemTest, EveryCallReachesTheSameCallBelow) {
  // Every path is built under this root, so the expected log entries can be written as exact
  // strings derived from d and root.path().
  storage_test::ScratchRoot root;
  FaultFileSystem below(default_file_system());
  PassingFileSystem fs(below);
  const std::string d = root.at("d");

  ASSERT_TRUE(fs.make_dir(d, 0777).ok());
  ASSERT_TRUE(fs.write_new_file(d + "/a", "x").ok());
  // The log records the argument that was passed, d + "/../d", not the resolved d that the call
  // answers.
  EXPECT_EQ(fs.canonicalize(d + "/../d").value(), d);
  EXPECT_EQ(fs.stat(d + "/a")->size, 1u);
  EXPECT_EQ(fs.lstat(d + "/a")->type, FileType::Regular);
  EXPECT_EQ(fs.list_dir(d).value(), std::vector<std::string>{"a"});
  EXPECT_EQ(fs.read_file(d + "/a", LinkPolicy::NoFollow).value(), "x");
  // The chain a to b to c keeps a single one-byte file alive, so the beneath calls below still
  // find d/c with size 1.
  ASSERT_TRUE(fs.rename_replace(d + "/a", d + "/b").ok());
  ASSERT_TRUE(fs.rename_no_replace(d + "/b", d + "/c").ok());
  EXPECT_TRUE(fs.sync_dir(d).ok());
  // The beneath calls take a root and a relative part, yet they appear in the log under the full
  // path, d + "/c".
  EXPECT_EQ(fs.stat_beneath(root.path(), "d/c")->size, 1u);
  EXPECT_EQ(fs.list_beneath(root.path(), "d")->size(), 1u);
  EXPECT_EQ(fs.read_beneath(root.path(), "d/c", 10).value(), "x");
  // Removing c empties d before the handle calls, so at the end only what those calls create can
  // remain.
  ASSERT_TRUE(fs.remove_file(d + "/c").ok());

  // This handle is only a starting point; the folder calls below act on the handle for d that it
  // opens.
  auto top = fs.open_folder(root.path(), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  auto sub = fs.open_folder_at(*top, "d");
  ASSERT_TRUE(sub.ok());
  EXPECT_EQ(fs.stat_folder(*sub)->type, FileType::Directory);
  ASSERT_TRUE(fs.make_folder_at(*sub, "e", 0777).ok());
  ASSERT_TRUE(fs.write_new_file_at(*sub, "f", "yz").ok());
  EXPECT_EQ(fs.stat_at(*sub, "f")->size, 2u);
  EXPECT_EQ(fs.read_file_at(*sub, "f", 10).value(), "yz");
  EXPECT_TRUE(fs.sync_file_at(*sub, "f").ok());
  // Both rename modes go through rename_at, and the log records them as RenameNoReplace and
  // RenameReplace under the new names g and h.
  ASSERT_TRUE(fs.rename_at(*sub, "f", "g", RenameMode::NoReplace).ok());
  ASSERT_TRUE(fs.rename_at(*sub, "g", "h", RenameMode::Replace).ok());
  ASSERT_TRUE(fs.remove_file_at(*sub, "h").ok());
  EXPECT_TRUE(fs.sync_folder(*sub).ok());

  // Comparing whole vectors makes any extra, missing or reordered call below fail, not just a
  // wrong argument.
  EXPECT_EQ(below.call_log(), (std::vector<FsCall>{
                                  {FsOp::MakeDir, d},
                                  {FsOp::WriteNewFile, d + "/a"},
                                  {FsOp::Canonicalize, d + "/../d"},
                                  {FsOp::Stat, d + "/a"},
                                  {FsOp::Lstat, d + "/a"},
                                  {FsOp::ListDir, d},
                                  {FsOp::ReadFile, d + "/a"},
                                  {FsOp::RenameReplace, d + "/b"},
                                  {FsOp::RenameNoReplace, d + "/c"},
                                  {FsOp::SyncDir, d},
                                  {FsOp::StatBeneath, d + "/c"},
                                  {FsOp::ListBeneath, d},
                                  {FsOp::ReadBeneath, d + "/c"},
                                  {FsOp::RemoveFile, d + "/c"},
                                  {FsOp::OpenFolder, root.path()},
                                  {FsOp::OpenFolderAt, d},
                                  {FsOp::StatFolder, d},
                                  {FsOp::MakeDir, d + "/e"},
                                  {FsOp::WriteNewFile, d + "/f"},
                                  {FsOp::Lstat, d + "/f"},
                                  {FsOp::ReadBeneath, d + "/f"},
                                  {FsOp::SyncFile, d + "/f"},
                                  {FsOp::RenameNoReplace, d + "/g"},
                                  {FsOp::RenameReplace, d + "/h"},
                                  {FsOp::RemoveFile, d + "/h"},
                                  {FsOp::SyncDir, d},
                              }));
  // Only the folder e is left after h is removed, which shows the calls took effect on disk and
  // not only in the log.
  EXPECT_EQ(root.names("d"), std::vector<std::string>{"e"});
}

}  // namespace
}  // namespace quillory
