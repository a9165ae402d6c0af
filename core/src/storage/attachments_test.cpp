/*
 * Tests how attachment bytes are saved under an `attachments` folder of a workspace root and how
 * one is removed. Each test sends its file system calls through a FaultFileSystem, so a chosen
 * operation can fail with a chosen errno and its calls can be counted. The tests check the stored
 * path, the digest, the folder's contents afterwards and the exact CommandError. A failure maps to
 * `unavailable`, while a folder link leading out of the root maps to `validation`.
 */
#include "storage/attachments.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/uuid.h"
#include "storage/content_hash.h"
#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Each test gets its own scratch root and a fault layer that starts with no rules.
class AttachmentsTest : public ::testing::Test {
 protected:
  ScratchRoot root;
  RealFileSystem real;
  // Holds a reference to `real`, which is why `real` is declared above it: members are built in
  // declaration order.
  FaultFileSystem fs{real};
};

TEST_F(AttachmentsTest, IdenticalUploadsGetTheirOwnNamesAndOneDigest) {
  Result<StoredAttachment> first = save_attachment(fs, root.path(), "same bytes");
  Result<StoredAttachment> second = save_attachment(fs, root.path(), "same bytes");
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_TRUE(second.ok()) << second.error().message;
  // Two saves of the same bytes must not share a name. Only their digests agree.
  EXPECT_NE(first->relative_path, second->relative_path);
  EXPECT_EQ(first->sha256, content_hash("same bytes"));
  EXPECT_EQ(second->sha256, first->sha256);
  for (const StoredAttachment& stored : {*first, *second}) {
    ASSERT_EQ(stored.relative_path.rfind("attachments/", 0), 0u) << stored.relative_path;
    // Drops the 12 characters of "attachments/", leaving just the generated file name.
    std::string name = stored.relative_path.substr(12);
    EXPECT_TRUE(Uuid::parse_canonical(name).ok()) << name;
    EXPECT_EQ(root.read(stored.relative_path), "same bytes");
  }
  // Shows that the second save did not overwrite the first.
  EXPECT_EQ(root.names("attachments").size(), 2u);
}

TEST_F(AttachmentsTest, AnEmptyUploadIsAnEmptyFile) {
  Result<StoredAttachment> stored = save_attachment(fs, root.path(), "");
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_TRUE(root.exists(stored->relative_path));
  EXPECT_EQ(root.read(stored->relative_path), "");
  EXPECT_EQ(stored->sha256, content_hash(""));
}

TEST_F(AttachmentsTest, APlainFileNamedAttachmentsStopsTheUpload) {
  root.write("attachments", "plain");
  Result<StoredAttachment> stored = save_attachment(fs, root.path(), "bytes");
  ASSERT_FALSE(stored.ok());
  // The plain file blocks the folder from being made. The OS error text and errno 17 are carried
  // into the message.
  EXPECT_EQ(stored.error(), CommandError::unavailable("无法创建附件目录：File exists (os error 17)"));
  EXPECT_EQ(root.read("attachments"), "plain");
  // No write is tried once the folder step has failed.
  EXPECT_EQ(fs.calls(FsOp::WriteNewFile), 0u);
}

TEST_F(AttachmentsTest, AFolderLinkedOutOfTheRootIsRefused) {
  ScratchRoot outside;
  std::filesystem::create_symlink(outside.path(), root.at("attachments"));
  Result<StoredAttachment> stored = save_attachment(fs, root.path(), "bytes");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), CommandError::validation("实体目录越过工作区边界。"));
  // Nothing was written through the link into the other root.
  EXPECT_TRUE(outside.names(".").empty());
}

TEST_F(AttachmentsTest, FolderAndWriteFailuresAreUnavailable) {
  // Each rule fires once, so the second save gets past the folder step and fails at the write.
  fs.fail_once(FsOp::MakeDir, ENOSPC);
  EXPECT_EQ(save_attachment(fs, root.path(), "x").error(),
            CommandError::unavailable("无法创建附件目录：No space left on device (os error 28)"));

  // At the Write stage the fault layer still creates the file, holding half of "x", which is 0
  // bytes. The check below shows that nothing is left under attachments.
  fs.fail_once(FsOp::WriteNewFile, ENOSPC, any_path(), WriteStage::Write);
  EXPECT_EQ(save_attachment(fs, root.path(), "x").error(),
            CommandError::unavailable("无法写入临时文件：No space left on device (os error 28)"));
  EXPECT_TRUE(root.names("attachments").empty());
}

// A removal whose folder flush failed is not done: the file may come back after a power cut.
// Tried again, the file is gone already, and the removal is done only once the folder is
// flushed.
TEST_F(AttachmentsTest, ARemovalIsDoneOnlyOnceItsFolderIsFlushed) {
  Result<StoredAttachment> stored = save_attachment(fs, root.path(), "private");
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  const std::string name = stored->relative_path.substr(12);
  // Opened through `real`, so this open is neither counted nor open to faults.
  FsResult<FolderHandle> top = real.open_folder(root.path(), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());

  // Fails every flush of the attachments folder, including the retry below, until the faults are
  // cleared.
  fs.fail_always(FsOp::SyncDir, EIO, path_is(root.at("attachments")));
  const CommandError unflushed = CommandError::unavailable("无法删除附件：Input/output error (os error 5)");
  Status removed = remove_attachment_file(fs, *top, name);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error(), unflushed);
  EXPECT_TRUE(root.names("attachments").empty());
  // The file is already gone at this point, yet the answer stays the same failure because the
  // flush still fails.
  removed = remove_attachment_file(fs, *top, name);
  ASSERT_FALSE(removed.ok()) << "a removal whose file is gone answered done without a flush";
  EXPECT_EQ(removed.error(), unflushed);

  fs.clear_faults();
  // Counts flushes so the last removal can be shown to flush exactly once more.
  const size_t flushes = fs.calls(FsOp::SyncDir);
  EXPECT_TRUE(remove_attachment_file(fs, *top, name).ok());
  EXPECT_EQ(fs.calls(FsOp::SyncDir), flushes + 1);
}

}  // namespace
}  // namespace quillory
