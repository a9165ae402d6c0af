/*
 * Tests replace_executable in a temporary folder. They check that the content is replaced and the
 * old permission bits are kept, that a missing file gets 0755, and that both kinds of failure
 * leave the folder as it was. entries_in proves no temporary file stays behind by counting the
 * folder's entries.
 */
#include "updater/executable_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "updater/testing/test_tools.h"

namespace quillory {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Counts only the folder's direct entries.
size_t entries_in(const std::filesystem::path& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(ExecutableInstall, ReplacesTheProgramAndKeepsItExecutable) {
  TempFolder folder;
  const auto target = folder / "quillory";
  write_file(target, "old program");
  ::chmod(target.c_str(), 0750);

  ASSERT_TRUE(replace_executable(target, "new program").ok());
  EXPECT_EQ(read_file(target), "new program");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  EXPECT_EQ(entries_in(folder.path()), 1u) << "no temporary file is left behind";
}

TEST(ExecutableInstall, APlaceWithoutAProgramGetsAnExecutableOne) {
  TempFolder folder;
  const auto target = folder / "quillory";
  ASSERT_TRUE(replace_executable(target, "new program").ok());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST(ExecutableInstall, AFolderThatCannotBeWrittenLeavesEverythingAsItWas) {
  // Root may write anywhere, so "cannot be written" is a folder that is a regular file.
  TempFolder folder;
  const auto blocker = folder / "not-a-folder";
  write_file(blocker, "plain file");
  // The parent of this target is a plain file, so stat fails, mkostemp cannot create a file inside
  // it, and the first step fails.
  auto outcome = replace_executable(blocker / "quillory", "new program");
  ASSERT_FALSE(outcome.ok());
  // rfind at position 0 tests for a prefix, because the operating system's text after the colon
  // can vary.
  EXPECT_EQ(outcome.error().rfind("无法在程序所在的文件夹中创建新文件：", 0), 0u) << outcome.error();
  EXPECT_EQ(read_file(blocker), "plain file");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

// stat succeeds on the directory, but it is not a regular file, so nothing is created.
TEST(ExecutableInstall, RefusesToReplaceSomethingThatIsNoFile) {
  TempFolder folder;
  const auto target = folder / "quillory";
  std::filesystem::create_directory(target);
  auto outcome = replace_executable(target, "new program");
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "程序路径不是普通文件：" + target.string());
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

}  // namespace
}  // namespace quillory
