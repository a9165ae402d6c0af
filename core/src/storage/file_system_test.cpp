/*
 * Tests RealFileSystem against a fresh scratch tree, and FaultFileSystem wrapped around it. Each
 * test builds its files, links and FIFOs first, then checks either the returned value or the errno
 * carried in the error. Those codes (ENOENT, ELOOP, EINVAL, EXDEV, EFBIG and others) are the
 * contract that callers branch on. BeneathTest runs every case once per BeneathMode, so both ways
 * of opening below a root must give identical answers. The FaultFileSystem cases install rules,
 * call through the wrapper, then read its per-operation counters and call log, which count failed
 * and passed calls alike.
 */
#include "storage/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using storage_test::ScratchRoot;

// Each test gets its own ScratchRoot. root.at(name) gives the full path below it, and those full
// paths are what the file system calls receive.
class RealFileSystemTest : public ::testing::Test {
 protected:
  ScratchRoot root;
  RealFileSystem fs;
};

TEST_F(RealFileSystemTest, StatFollowsLinksAndLstatDoesNot) {
  root.write("file", "12345");
  // The link's target is an absolute path, so following it does not depend on the working folder.
  std::filesystem::create_symlink(root.at("file"), root.at("link"));

  // stat reports the target, the five-byte regular file, not the link.
  auto followed = fs.stat(root.at("link"));
  ASSERT_TRUE(followed.ok());
  EXPECT_EQ(followed->type, FileType::Regular);
  EXPECT_EQ(followed->size, 5u);
  auto own = fs.lstat(root.at("link"));
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own->type, FileType::Symlink);
  // The scratch root itself must report as a folder, which checks stat on a path that is no link.
  EXPECT_EQ(fs.stat(root.path())->type, FileType::Directory);
}

TEST_F(RealFileSystemTest, MissingPathsAreNotFound) {
  root.write("file", "x");
  // A name below a regular file ("file/below") must be reported as not found by is_not_found(),
  // the same as a plain missing name.
  for (const std::string& path : {root.at("absent"), root.at("file/below")}) {
    auto st = fs.lstat(path);
    ASSERT_FALSE(st.ok()) << path;
    EXPECT_TRUE(st.error().is_not_found()) << path;
  }
  EXPECT_EQ(fs.canonicalize(root.at("absent")).error().code, ENOENT);
  // An empty path is expected to fail as missing rather than resolve to the working folder.
  EXPECT_EQ(fs.canonicalize("").error().code, ENOENT);
  // text() renders the OS message followed by the raw code in parentheses.
  EXPECT_EQ(OsError{ENOENT}.text(), "No such file or directory (os error 2)");
}

TEST_F(RealFileSystemTest, CanonicalizeResolvesLinksAndDots) {
  root.make_dirs("a/b");
  std::filesystem::create_symlink(root.at("a/b"), root.at("short"));
  // The link is resolved before ".." is applied. "short" leads to a/b, "short/.." is a, and
  // "a/b/." is a/b. Reducing the text alone would give root/b instead.
  EXPECT_EQ(*fs.canonicalize(root.at("short/../b/.")), root.at("a/b"));
}

TEST_F(RealFileSystemTest, ListDirGivesSortedNamesWithoutDots) {
  root.write("d/b", "");
  root.write("d/a", "");
  root.make_dirs("d/c");
  // The entries were made out of order (b, a, then c), so an equal result shows that list_dir
  // sorts the names and leaves out "." and "..".
  auto names = fs.list_dir(root.at("d"));
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(*names, (std::vector<std::string>{"a", "b", "c"}));
  // A missing folder gives ENOENT rather than an empty list.
  EXPECT_EQ(fs.list_dir(root.at("none")).error().code, ENOENT);
}

TEST_F(RealFileSystemTest, MakeDirMakesOneLevel) {
  EXPECT_TRUE(fs.make_dir(root.at("one"), 0777).ok());
  EXPECT_EQ(fs.make_dir(root.at("one"), 0777).error().code, EEXIST);
  // Only one level is made: a missing parent gives ENOENT and is not created.
  EXPECT_EQ(fs.make_dir(root.at("x/y"), 0777).error().code, ENOENT);
}

TEST_F(RealFileSystemTest, ReadFileReadsRegularFilesOnly) {
  // 200000 bytes is big enough that the whole content must come back, not just a first piece of
  // it.
  std::string big(200000, 'q');
  root.write("big", big);
  EXPECT_EQ(*fs.read_file(root.at("big"), LinkPolicy::NoFollow), big);

  std::filesystem::create_symlink(root.at("big"), root.at("link"));
  EXPECT_EQ(*fs.read_file(root.at("link"), LinkPolicy::Follow), big);
  // With NoFollow, a link as the last component is refused with ELOOP instead of being read.
  EXPECT_EQ(fs.read_file(root.at("link"), LinkPolicy::NoFollow).error().code, ELOOP);

  root.make_dirs("dir");
  // A folder gives EISDIR even with Follow.
  EXPECT_EQ(fs.read_file(root.at("dir"), LinkPolicy::Follow).error().code, EISDIR);

  // A FIFO with no writer would block a plain open forever.
  ASSERT_EQ(::mkfifo(root.at("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(root.at("fifo"), root.at("fifo-link"));
  // A FIFO is refused with EINVAL whether it is named directly or reached through a followed link,
  // and the call must return rather than wait for a writer.
  EXPECT_EQ(fs.read_file(root.at("fifo"), LinkPolicy::NoFollow).error().code, EINVAL);
  EXPECT_EQ(fs.read_file(root.at("fifo-link"), LinkPolicy::Follow).error().code, EINVAL);
  // /dev/null is a character device, so the refusal also covers devices and not only FIFOs.
  EXPECT_EQ(fs.read_file("/dev/null", LinkPolicy::Follow).error().code, EINVAL);
}

TEST_F(RealFileSystemTest, WriteNewFileRefusesAnExistingName) {
  EXPECT_TRUE(fs.write_new_file(root.at("new"), "bytes").ok());
  EXPECT_EQ(root.read("new"), "bytes");
  // An empty body must still create the file.
  EXPECT_TRUE(fs.write_new_file(root.at("empty"), "").ok());
  EXPECT_EQ(root.read("empty"), "");

  auto again = fs.write_new_file(root.at("new"), "other");
  ASSERT_FALSE(again.ok());
  // The error names the stage that failed (Create) together with the OS code, and the existing
  // content is left untouched.
  EXPECT_EQ(again.error(), (WriteFileError{WriteStage::Create, OsError{EEXIST}}));
  EXPECT_EQ(root.read("new"), "bytes");

  // Not even through a link to a free name.
  std::filesystem::create_symlink(root.at("elsewhere"), root.at("dangling"));
  // A dangling link counts as an existing name. Creation fails at the Create stage, and nothing
  // appears at the link's target.
  EXPECT_EQ(fs.write_new_file(root.at("dangling"), "x").error().stage, WriteStage::Create);
  EXPECT_FALSE(root.exists("elsewhere"));
}

TEST_F(RealFileSystemTest, RenameReplaceOverwrites) {
  root.write("from", "new");
  root.write("to", "old");
  // The source takes over the target name, and the source name is gone afterwards.
  EXPECT_TRUE(fs.rename_replace(root.at("from"), root.at("to")).ok());
  EXPECT_EQ(root.read("to"), "new");
  EXPECT_FALSE(root.exists("from"));
}

TEST_F(RealFileSystemTest, RenameNoReplaceRefusesAnExistingTarget) {
  root.write("from", "new");
  root.write("to", "old");
  // Unlike rename_replace, an existing target is refused with EEXIST, and both files keep their
  // content.
  auto refused = fs.rename_no_replace(root.at("from"), root.at("to"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, EEXIST);
  EXPECT_EQ(root.read("to"), "old");
  EXPECT_EQ(root.read("from"), "new");

  EXPECT_TRUE(fs.rename_no_replace(root.at("from"), root.at("free")).ok());
  EXPECT_EQ(root.read("free"), "new");
  EXPECT_FALSE(root.exists("from"));
}

TEST_F(RealFileSystemTest, RemoveAndSync) {
  root.write("f", "");
  EXPECT_TRUE(fs.remove_file(root.at("f")).ok());
  // Removing an already removed file is an error (ENOENT), not a silent success.
  EXPECT_EQ(fs.remove_file(root.at("f")).error().code, ENOENT);
  EXPECT_TRUE(fs.sync_dir(root.path()).ok());
  // sync_dir works by path: an existing folder succeeds and a missing one gives ENOENT.
  EXPECT_EQ(fs.sync_dir(root.at("none")).error().code, ENOENT);
}

TEST_F(RealFileSystemTest, SyncFileAtFlushesRegularFilesOnlyAndFollowsNoLink) {
  root.write("d/f", "x");
  root.make_dirs("d/sub");
  std::filesystem::create_symlink(root.at("d/f"), root.at("d/link"));
  ::mkfifo(root.at("d/fifo").c_str(), 0600);
  // The folder is opened without following a link. sync_file_at then resolves each name relative
  // to this handle.
  FsResult<FolderHandle> d = fs.open_folder(root.at("d"), LinkPolicy::NoFollow);
  ASSERT_TRUE(d.ok());
  EXPECT_TRUE(fs.sync_file_at(*d, "f").ok());
  // The last component is never followed, so a link gives ELOOP.
  EXPECT_EQ(fs.sync_file_at(*d, "link").error().code, ELOOP);
  EXPECT_EQ(fs.sync_file_at(*d, "fifo").error().code, EINVAL);
  // Only regular files are flushed: the FIFO and the sub-folder both give EINVAL.
  EXPECT_EQ(fs.sync_file_at(*d, "sub").error().code, EINVAL);
  EXPECT_EQ(fs.sync_file_at(*d, "none").error().code, ENOENT);
  // A name that climbs out with ".." is refused with EXDEV, even though it leads back to the same
  // file.
  EXPECT_EQ(fs.sync_file_at(*d, "../d/f").error().code, EXDEV);
}

// Both ways of opening below a root: openat2 where the kernel has it, and the walk that
// older kernels and filtered sandboxes fall back to.
class BeneathTest : public ::testing::TestWithParam<BeneathMode> {
 protected:
  // The tree has w/people holding a file, a sub-folder, a FIFO and a link to outside/secret.md.
  // w/linked points at the outside folder, and w/inner is a relative link back to people. So one
  // folder link escapes the root and one stays inside it.
  BeneathTest() : fs(GetParam()) {
    root.write("w/people/a.md", "alpha");
    root.write("outside/secret.md", "secret");
    root.make_dirs("w/people/sub");
    std::filesystem::create_symlink(root.at("outside/secret.md"), root.at("w/people/link.md"));
    std::filesystem::create_symlink(root.at("outside"), root.at("w/linked"));
    std::filesystem::create_symlink("people", root.at("w/inner"));
    ::mkfifo(root.at("w/people/fifo").c_str(), 0600);
  }
  // Every beneath call is made against w. The "outside" folder lies next to it, beyond reach.
  std::string w() const { return root.at("w"); }

  ScratchRoot root;
  RealFileSystem fs;
};

TEST_P(BeneathTest, ReadsFilesBelowTheRootWithinTheCap) {
  // The cap is inclusive: "alpha" is 5 bytes, so a cap of 5 reads it and a cap of 4 gives EFBIG.
  EXPECT_EQ(*fs.read_beneath(w(), "people/a.md", 5), "alpha");
  // A doubled slash is accepted as one separator.
  EXPECT_EQ(*fs.read_beneath(w(), "people//a.md", 100), "alpha");
  EXPECT_EQ(fs.read_beneath(w(), "people/a.md", 4).error().code, EFBIG);
  EXPECT_EQ(fs.read_beneath(w(), "people/none.md", 100).error().code, ENOENT);
  EXPECT_EQ(fs.read_beneath(w(), "people/sub", 100).error().code, EISDIR);
  EXPECT_EQ(fs.read_beneath(w(), "people/fifo", 100).error().code, EINVAL);
}

TEST_P(BeneathTest, NoLinkIsFollowedInAnyComponent) {
  // The last component, a folder on the way (to outside and to inside the root alike),
  // and names that climb out.
  EXPECT_EQ(fs.read_beneath(w(), "people/link.md", 100).error().code, ELOOP);
  // linked is a folder link on the way, so the call gives ELOOP and secret.md is never reached.
  EXPECT_EQ(fs.read_beneath(w(), "linked/secret.md", 100).error().code, ELOOP);
  // inner points back inside the root, yet it is refused all the same. The rule is about links,
  // not about where they lead.
  EXPECT_EQ(fs.read_beneath(w(), "inner/a.md", 100).error().code, ELOOP);
  EXPECT_EQ(fs.list_beneath(w(), "linked").error().code, ELOOP);
  EXPECT_EQ(fs.stat_beneath(w(), "linked/secret.md").error().code, ELOOP);
  for (const std::string& escape : {std::string("../outside/secret.md"),
                                    std::string("people/../../outside/secret.md"),
                                    root.at("outside/secret.md")}) {
    // Climbing out with "..", either from the top or after descending, gives EXDEV. So does an
    // absolute path.
    EXPECT_EQ(fs.read_beneath(w(), escape, 100).error().code, EXDEV) << escape;
  }
}

TEST_P(BeneathTest, StatAndListGiveEachEntrysOwnAttributes) {
  // An empty relative name stands for the root itself.
  EXPECT_EQ(fs.stat_beneath(w(), "")->type, FileType::Directory);
  EXPECT_EQ(fs.stat_beneath(w(), "people/link.md")->type, FileType::Symlink);
  // The entry itself is reported, as lstat would report it.
  EXPECT_EQ(fs.stat_beneath(w(), "linked")->type, FileType::Symlink);
  EXPECT_EQ(fs.stat_beneath(w(), "people/a.md")->size, 5u);
  EXPECT_TRUE(fs.stat_beneath(w(), "people/none").error().is_not_found());

  auto listed = fs.list_beneath(w(), "people");
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> names;
  for (const DirEntry& entry : *listed) {
    names.push_back(entry.name);
    // Each entry carries its own stat, or an error when its attributes could not be read. No entry
    // is expected to have an error here.
    EXPECT_FALSE(entry.error.has_value()) << entry.name;
  }
  // Names come back sorted, and the stat checks below rely on that order.
  EXPECT_EQ(names, (std::vector<std::string>{"a.md", "fifo", "link.md", "sub"}));
  EXPECT_EQ((*listed)[0].stat.type, FileType::Regular);
  EXPECT_EQ((*listed)[0].stat.size, 5u);
  EXPECT_EQ((*listed)[1].stat.type, FileType::Other);
  EXPECT_EQ((*listed)[2].stat.type, FileType::Symlink);
  EXPECT_EQ((*listed)[3].stat.type, FileType::Directory);
  // w holds people, linked and inner: three entries.
  EXPECT_EQ(fs.list_beneath(w(), "")->size(), 3u);
  EXPECT_EQ(fs.list_beneath(root.at("gone"), "").error().code, ENOENT);
}

TEST_P(BeneathTest, AHugeSparseFileIsRefusedWithoutBeingRead) {
  {
    // The stream only creates an empty file. It is closed at the end of this block, before the
    // resize.
    std::ofstream out(root.at("w/people/huge.md"), std::ios::binary);
  }
  // The file is extended to 2^40 bytes (1 TiB) without writing any data.
  std::filesystem::resize_file(root.at("w/people/huge.md"), uint64_t{1} << 40);
  // The cap is 8u << 20, which is 8 MiB, far below 2^40. The refusal has to come from the size,
  // because reading the file first would need a terabyte.
  EXPECT_EQ(fs.read_beneath(w(), "people/huge.md", 8u << 20).error().code, EFBIG);
  // Stat still reports the full 2^40 size; only reading is capped.
  EXPECT_EQ(fs.stat_beneath(w(), "people/huge.md")->size, uint64_t{1} << 40);
}

// Every BeneathTest case runs twice, once with Auto and once with ComponentWalk.
INSTANTIATE_TEST_SUITE_P(Modes, BeneathTest,
                         ::testing::Values(BeneathMode::Auto, BeneathMode::ComponentWalk));

class FaultFileSystemTest : public ::testing::Test {
 protected:
  ScratchRoot root;
  RealFileSystem real;
  // fs forwards to real, and the rules installed on fs decide which calls fail instead.
  FaultFileSystem fs{real};
};

TEST_F(FaultFileSystemTest, FailsOnlyMatchingCallsAndCountsThem) {
  root.write("a", "A");
  root.write("b", "B");
  // Only ReadFile calls whose path ends in "/a" fail, every time, with EIO.
  fs.fail_always(FsOp::ReadFile, EIO, path_ends_with("/a"));

  EXPECT_EQ(fs.read_file(root.at("a"), LinkPolicy::Follow).error().code, EIO);
  EXPECT_EQ(fs.read_file(root.at("a"), LinkPolicy::Follow).error().code, EIO);
  EXPECT_EQ(*fs.read_file(root.at("b"), LinkPolicy::Follow), "B");
  // The same path under another operation is not touched by the ReadFile rule.
  EXPECT_TRUE(fs.stat(root.at("a")).ok());
  // calls counts all three reads, and injected counts the two that were failed.
  EXPECT_EQ(fs.calls(FsOp::ReadFile), 3u);
  EXPECT_EQ(fs.injected(FsOp::ReadFile), 2u);
  EXPECT_EQ(fs.calls(FsOp::Stat), 1u);

  fs.clear_faults();
  // After clear_faults the same read reaches the real file.
  EXPECT_EQ(*fs.read_file(root.at("a"), LinkPolicy::Follow), "A");
}

TEST_F(FaultFileSystemTest, FailOnceFailsOnlyTheNextCall) {
  fs.fail_once(FsOp::MakeDir, ENOSPC);
  EXPECT_EQ(fs.make_dir(root.at("d"), 0777).error().code, ENOSPC);
  // The injected failure never reaches the real file system, so no folder exists.
  EXPECT_FALSE(root.exists("d"));
  // The rule is used up by one failure.
  EXPECT_TRUE(fs.make_dir(root.at("d"), 0777).ok());
}

TEST_F(FaultFileSystemTest, RenameRulesMatchEitherName) {
  root.write("from", "x");
  fs.fail_always(FsOp::RenameReplace, EACCES, path_ends_with("/target"));
  // Only the destination ends in "/target", yet the rename fails and nothing moves.
  EXPECT_EQ(fs.rename_replace(root.at("from"), root.at("target")).error().code, EACCES);
  EXPECT_TRUE(root.exists("from"));
  EXPECT_FALSE(root.exists("target"));
}

TEST_F(FaultFileSystemTest, WriteFaultsLeaveWhatTheStageLeaves) {
  fs.fail_once(FsOp::WriteNewFile, ENOSPC, any_path(), WriteStage::Create);
  EXPECT_EQ(fs.write_new_file(root.at("c"), "abcd").error(),
            (WriteFileError{WriteStage::Create, OsError{ENOSPC}}));
  // A Create-stage fault leaves no file behind.
  EXPECT_FALSE(root.exists("c"));

  fs.fail_once(FsOp::WriteNewFile, EIO, any_path(), WriteStage::Write);
  EXPECT_EQ(fs.write_new_file(root.at("w"), "abcd").error(),
            (WriteFileError{WriteStage::Write, OsError{EIO}}));
  // A Write-stage fault leaves a partial file, here "ab" of "abcd", so callers must expect
  // leftovers after a Write failure.
  EXPECT_EQ(root.read("w"), "ab");
}

TEST_F(FaultFileSystemTest, LogsEveryCallAndDelaysTheChosenOnes) {
  root.write("p/a", "A");
  fs.fail_always(FsOp::ReadBeneath, EIO, path_ends_with("/p/a"));
  // Every StatBeneath call is held up for 30 ms, and the elapsed time is checked below.
  fs.delay_always(FsOp::StatBeneath, std::chrono::milliseconds(30));
  EXPECT_EQ(fs.read_beneath(root.path(), "p/a", 10).error().code, EIO);
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(fs.stat_beneath(root.path(), "").ok());
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(30));
  EXPECT_TRUE(fs.list_beneath(root.path(), "p").ok());
  // Each log entry joins the root and the relative name into one full path, in call order, with
  // the failed call included. A stat of "" is logged as the root itself.
  EXPECT_EQ(fs.call_log(), (std::vector<FsCall>{{FsOp::ReadBeneath, root.at("p/a")},
                                                {FsOp::StatBeneath, root.path()},
                                                {FsOp::ListBeneath, root.at("p")}}));
}

}  // namespace
}  // namespace quillory
