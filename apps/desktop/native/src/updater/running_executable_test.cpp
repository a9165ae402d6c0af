/*
 * Checks that the path found names this test binary, native_tests, as an absolute path to an
 * existing regular file.
 */
#include "updater/running_executable.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(RunningExecutable, NamesThisTestProgram) {
  auto path = running_executable();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_TRUE(path->is_absolute());
  EXPECT_EQ(path->filename(), "native_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(*path));
}

}  // namespace
}  // namespace quillory
