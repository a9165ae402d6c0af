/*
 * Checks the message format of os_error_text: the system's error text, then the call name when one
 * is given, and always the number in parentheses at the end.
 */
#include "base/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quillory {
namespace {

TEST(OsErrorTest, SystemTextFollowedByTheNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
}

TEST(OsErrorTest, TheFailedCallComesFirst) {
  EXPECT_EQ(os_error_text("open /x", ENOENT), "open /x: No such file or directory (os error 2)");
}

TEST(OsErrorTest, UnknownNumbersStillEndWithTheNumber) {
  const std::string text = os_error_text(99999);
  EXPECT_FALSE(text.empty());
  // 17 is the length of " (os error 99999)", so only the tail is compared and the platform's
  // wording for an unknown number does not matter.
  EXPECT_EQ(text.substr(text.size() - 17), " (os error 99999)");
}

}  // namespace
}  // namespace quillory
