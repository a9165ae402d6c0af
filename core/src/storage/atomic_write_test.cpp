/*
 * Exercises the atomic write helpers through a FaultFileSystem that wraps the real one, injects
 * errors at chosen operations and stages, and counts calls. Each test checks the error wording,
 * the target's bytes and the folder listing, so a leftover temporary file shows up as an extra
 * name.
 */
#include "storage/atomic_write.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"
#include "storage/workspace_paths.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Checks that the digest is lowercase hex against fixed expected values for "" and "abc".
TEST(ContentHash, IsLowercaseHexSha256) {
  EXPECT_EQ(content_hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(content_hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(MutationOutcome, TagsFollowTheDeclaredOrder) {
  EntityVersion v{3, "h"};
  EXPECT_EQ(MutationOutcome::created("/p", v).tag(), 0u);
  EXPECT_EQ(MutationOutcome::updated("/p", v).tag(), 1u);
  EXPECT_EQ(MutationOutcome::unchanged("/p", v).tag(), 2u);
  MutationOutcome conflict = MutationOutcome::conflict("/c", v);
  EXPECT_EQ(conflict.tag(), 3u);
  EXPECT_TRUE(conflict.is_conflict());
  EXPECT_EQ(conflict.path(), "/c");
  EXPECT_EQ(conflict.version(), std::nullopt);
  EXPECT_EQ(MutationOutcome::updated("/p", v).version(), v);
}

// Each case traces atomic_temp_path. "/w/tags//a.json" collapses the doubled slash, and the bare
// "a.json" has an empty parent, so no folder is prefixed. The name "bad\xff" is not UTF-8 and
// becomes "entity". "/" and "" have no parent and give "".
TEST(AtomicTempPath, IsATemporaryNameBesideTheTarget) {
  const std::string uuid = "5bd2f1a4-6b1a-4c8e-9a57-0d2a3b1c4e5f";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/w/tags/a.json", "/w/tags/.a.json.tmp-" + uuid},
      {"/w/tags//a.json", "/w/tags/.a.json.tmp-" + uuid},
      {"/a.json", "/.a.json.tmp-" + uuid},
      {"a.json", ".a.json.tmp-" + uuid},
      {"/w/bad\xff", "/w/.entity.tmp-" + uuid},
      {"/", ""},
      {"", ""},
  };
  for (const auto& [target, expected] : cases) {
    std::string temp = atomic_temp_path(target, uuid);
    EXPECT_EQ(temp, expected) << target;
    // Only a real temporary path is checked against is_temp_file_name; an empty result names
    // nothing.
    if (!temp.empty()) {
      EXPECT_TRUE(is_temp_file_name(temp)) << temp;
    }
  }
}

class AtomicWriteTest : public ::testing::Test {
 protected:
  ScratchRoot root;
  RealFileSystem real;
  FaultFileSystem fs{real};
};

// Three successful writes give three folder flushes, one per rename, and only a.json is left
// behind.
TEST_F(AtomicWriteTest, CreatesAndReplacesWholeFiles) {
  root.make_dirs("tags");
  std::string target = root.at("tags/a.json");
  ASSERT_TRUE(write_file_atomically(fs, target, "first version, long").ok());
  EXPECT_EQ(root.read("tags/a.json"), "first version, long");
  ASSERT_TRUE(write_file_atomically(fs, target, "second").ok());
  EXPECT_EQ(root.read("tags/a.json"), "second");
  ASSERT_TRUE(write_file_atomically(fs, target, "").ok());
  EXPECT_EQ(root.read("tags/a.json"), "");
  EXPECT_EQ(root.names("tags"), std::vector<std::string>{"a.json"});
  EXPECT_EQ(fs.calls(FsOp::SyncDir), 3u);
}

TEST_F(AtomicWriteTest, NeedsAParentFolder) {
  // "/" ends in a root component and "" has none; both fail as NoParent before any file is
  // created, so no WriteNewFile call happens.
  for (const char* target : {"/", ""}) {
    Status written = write_file_atomically(fs, target, "x");
    ASSERT_FALSE(written.ok()) << target;
    EXPECT_EQ(written.error(), CommandError::validation("实体缺少父目录。"));
  }
  EXPECT_EQ(fs.calls(FsOp::WriteNewFile), 0u);
}

struct WriteFault {
  FsOp op;
  WriteStage stage;
  int errnum;
  std::string message;
};

// Whatever step fails, the target keeps its old bytes and no temporary file stays.
TEST_F(AtomicWriteTest, AFailedWriteLeavesTargetAndFolderAsTheyWere) {
  // A fault at Create maps to CreateTemp. A fault at Write, Flush or Close maps to WriteTemp,
  // after the temporary file is discarded. A rename fault maps to Commit, whatever its errno.
  const std::vector<WriteFault> cases = {
      {FsOp::WriteNewFile, WriteStage::Create, ENOSPC,
       "无法创建临时文件：No space left on device (os error 28)"},
      {FsOp::WriteNewFile, WriteStage::Write, ENOSPC,
       "无法写入临时文件：No space left on device (os error 28)"},
      {FsOp::WriteNewFile, WriteStage::Write, EIO, "无法写入临时文件：Input/output error (os error 5)"},
      {FsOp::WriteNewFile, WriteStage::Flush, EIO, "无法写入临时文件：Input/output error (os error 5)"},
      {FsOp::WriteNewFile, WriteStage::Close, EIO, "无法写入临时文件：Input/output error (os error 5)"},
      {FsOp::RenameReplace, WriteStage::Create, EIO, "无法提交实体文件：Input/output error (os error 5)"},
      {FsOp::RenameReplace, WriteStage::Create, ENOENT,
       "无法提交实体文件：No such file or directory (os error 2)"},
  };
  root.write("tags/a.json", "old bytes");
  for (const WriteFault& c : cases) {
    // Faults are cleared each round so that exactly one step fails per case.
    fs.clear_faults();
    fs.fail_once(c.op, c.errnum, any_path(), c.stage);
    Status written = write_file_atomically(fs, root.at("tags/a.json"), "new bytes");
    ASSERT_FALSE(written.ok()) << c.message;
    EXPECT_EQ(written.error(), CommandError::unavailable(c.message));
    EXPECT_TRUE(written.error().retryable);
    EXPECT_EQ(root.read("tags/a.json"), "old bytes") << c.message;
    EXPECT_EQ(root.names("tags"), std::vector<std::string>{"a.json"}) << c.message;
  }
}

// Until the folder is flushed the rename may not survive a power cut: the write is not
// done, though its content stays in place for a retry to find.
TEST_F(AtomicWriteTest, AFailedFolderSyncFailsTheWriteAndKeepsTheNewContent) {
  root.make_dirs("tags");
  // SyncDir fails on every call, yet only one fault is injected. The rename succeeded, so no
  // discard flush follows the failed flush; the new content stays in place.
  fs.fail_always(FsOp::SyncDir, EIO);
  Status written = write_file_atomically(fs, root.at("tags/a.json"), "kept");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(),
            CommandError::unavailable("无法提交实体文件：Input/output error (os error 5)"));
  EXPECT_TRUE(written.error().retryable);
  EXPECT_EQ(root.read("tags/a.json"), "kept");
  EXPECT_EQ(root.names("tags"), std::vector<std::string>{"a.json"});
  EXPECT_EQ(fs.injected(FsOp::SyncDir), 1u);
}

TEST_F(AtomicWriteTest, AMissingFolderFailsAtCreate) {
  // The missing folder fails at open_folder, which is worded as CreateTemp.
  Status written = write_file_atomically(fs, root.at("absent/a.json"), "x");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(),
            CommandError::unavailable("无法创建临时文件：No such file or directory (os error 2)"));
}

TEST_F(AtomicWriteTest, CreateRefusesToReplaceAFileThatAppeared) {
  root.write("tags/taken.json", "theirs");
  Result<CreateOutcome> refused = create_file_atomically(fs, root.at("tags/taken.json"), "ours");
  ASSERT_TRUE(refused.ok()) << refused.error().message;
  // The NoReplace rename meets EEXIST. The temporary file is removed and the other program's bytes
  // are kept.
  EXPECT_EQ(*refused, CreateOutcome::AlreadyExists);
  EXPECT_EQ(root.read("tags/taken.json"), "theirs");
  EXPECT_EQ(root.names("tags"), std::vector<std::string>{"taken.json"});

  Result<CreateOutcome> created = create_file_atomically(fs, root.at("tags/free.json"), "ours");
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(*created, CreateOutcome::Created);
  EXPECT_EQ(root.read("tags/free.json"), "ours");
  // A create never uses the replacing rename, even when the name is free.
  EXPECT_EQ(fs.calls(FsOp::RenameReplace), 0u);
}

TEST_F(AtomicWriteTest, CreateReportsOtherRenameFailures) {
  root.make_dirs("tags");
  fs.fail_once(FsOp::RenameNoReplace, EIO);
  Result<CreateOutcome> failed = create_file_atomically(fs, root.at("tags/a.json"), "x");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(),
            CommandError::unavailable("无法提交实体文件：Input/output error (os error 5)"));
  // An empty listing shows the temporary file was removed after the failed rename.
  EXPECT_TRUE(root.names("tags").empty());
}

}  // namespace
}  // namespace quillory
