/*
 * Checks how FileDescriptor owns a descriptor number: it closes on scope exit, hands the number on
 * when moved, gives it up through release(), takes another through reset(), and reports the error
 * of close(). Each test opens /dev/null to get a real descriptor. It then uses fcntl to check
 * whether that number is still open after each step.
 */
#include "base/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace quillory {
namespace {

// F_GETFD fails on a number that names no open file, so -1 here means the descriptor has been
// closed.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int open_null() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(FileDescriptorTest, ClosesWhatItOwnsAtTheEndOfItsScope) {
  int raw = -1;
  {
    FileDescriptor fd(open_null());
    raw = fd.get();
    EXPECT_TRUE(fd.valid());
    EXPECT_TRUE(is_open(raw));
  }
  EXPECT_FALSE(is_open(raw));
}

TEST(FileDescriptorTest, AMoveHandsTheDescriptorOnAndClosesItOnce) {
  FileDescriptor first(open_null());
  const int raw = first.get();
  FileDescriptor second(std::move(first));
  EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move): a moved-from owner is empty
  EXPECT_EQ(second.get(), raw);
  FileDescriptor third(open_null());
  const int replaced = third.get();
  // Move assignment must close the descriptor that third already held before it takes raw from
  // second.
  third = std::move(second);
  EXPECT_FALSE(is_open(replaced));
  EXPECT_EQ(third.get(), raw);
  EXPECT_TRUE(is_open(raw));
}

TEST(FileDescriptorTest, ReleaseGivesUpOwnershipAndResetTakesANewOne) {
  FileDescriptor fd(open_null());
  const int raw = fd.release();
  EXPECT_FALSE(fd.valid());
  EXPECT_TRUE(is_open(raw));
  // Re-adopting the released number lets the argument-less reset() below close it, so the test
  // leaves no descriptor open.
  fd.reset(raw);
  EXPECT_EQ(fd.get(), raw);
  fd.reset();
  EXPECT_FALSE(is_open(raw));
}

TEST(FileDescriptorTest, CloseAnswersTheErrorOfClose) {
  FileDescriptor empty;
  EXPECT_EQ(empty.close(), 0);
  FileDescriptor fd(open_null());
  const int raw = fd.get();
  EXPECT_EQ(fd.close(), 0);
  EXPECT_FALSE(is_open(raw));
  EXPECT_FALSE(fd.valid());
  // A number that names no open file: close says so, and the owner holds nothing after it.
  FileDescriptor stale(raw);
  // Nothing was opened after the close above, so raw still names no file and a second close
  // reports EBADF.
  EXPECT_EQ(stale.close(), EBADF);
}

}  // namespace
}  // namespace quillory
