#include "storage/folder_fingerprint.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "storage/fault_file_system.h"
#include "storage/siphash.h"
#include "storage/watcher_test_support.h"

namespace quillory {
namespace {

using watcher_test::ScratchFolder;
using Kind = WorkspaceChangeKind;

TEST(FileContentHash, HashesTheLittleEndianLengthThenTheBytes) {
  // SipHash-1-3, keys 0, over 8 length bytes and the content; reference values from an
  // independent implementation.
  EXPECT_EQ(file_content_hash(""), 0xbd60acb658c79e45ULL);
  EXPECT_EQ(file_content_hash("abc"), 0x4aa3e4b34416e6c9ULL);
  EXPECT_EQ(file_content_hash("hello world"), 0x846d8f5b292efb98ULL);
}

class FingerprintTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  Fingerprint take(FileSystem& fs) { return fingerprint_entity_folders(fs, dir.path()); }
  Fingerprint take() { return take(default_file_system()); }

  ScratchFolder dir;
};

TEST_F(FingerprintTest, HashesTheFilesOfEveryEntityFolderAndNothingElse) {
  const char* watched[] = {"profile/owner.md",         "people/a.md",
                           "organizations/o.md",       "tags/t.json",
                           "relationship-types/r.json", "interactions/i.json",
                           "projects/p.md",            "relationships/r.json",
                           "reminders/r.json",         "archives/a.json"};
  for (const char* file : watched) dir.write(file, file);
  const char* ignored[] = {".quillory/workspace.json",   "workspace.json",
                           "system/tombstones/x.json",   "attachments/photo.png",
                           "people/.hidden.md",          "people/.a.md.tmp-123",
                           "people/sub/deep.md",         "persons/a.md",
                           "notes/a.md"};
  for (const char* file : ignored) dir.write(file, "x");

  Fingerprint expected;
  for (const char* file : watched) expected.emplace(dir.at(file), file_content_hash(file));
  EXPECT_EQ(take(), expected);
}

TEST_F(FingerprintTest, MissingFoldersAndAnEmptyRootGiveNothing) {
  EXPECT_TRUE(take().empty());
  dir.write("people", "a file where a folder belongs");
  EXPECT_TRUE(take().empty());
}

TEST_F(FingerprintTest, FollowsLinksButNeverReadsSpecialFiles) {
  dir.write("elsewhere/linked.md", "through the link");
  dir.write("target.md", "link target");
  dir.make_dirs("tags");
  dir.symlink(dir.at("elsewhere"), "people");            // entity folder is a link
  dir.symlink(dir.at("target.md"), "tags/file-link.json");
  dir.symlink(dir.at("elsewhere"), "tags/folder-link");  // counts as a file
  dir.symlink(dir.at("nowhere"), "tags/dangling");
  dir.make_fifo("tags/pipe");                            // must not block the read

  const Fingerprint print = take();
  const Fingerprint expected = {
      {dir.at("people/linked.md"), file_content_hash("through the link")},
      {dir.at("tags/dangling"), siphash13(dir.at("tags/dangling"))},
      {dir.at("tags/file-link.json"), file_content_hash("link target")},
      {dir.at("tags/folder-link"), siphash13(dir.at("tags/folder-link"))},
      {dir.at("tags/pipe"), siphash13(dir.at("tags/pipe"))},
  };
  EXPECT_EQ(print, expected);
}

TEST_F(FingerprintTest, UnreadableFileIsHashedByPathAndUnlistableFolderIsLeftOut) {
  dir.write("people/locked.md", "content");
  dir.write("people/hidden-by-lstat.md", "content");
  dir.write("tags/t.json", "{}");
  FaultFileSystem fs(default_file_system());
  fs.fail_always(FsOp::ReadFile, EACCES, path_ends_with("/locked.md"));
  fs.fail_always(FsOp::Lstat, EIO, path_ends_with("/hidden-by-lstat.md"));
  fs.fail_always(FsOp::ListDir, EACCES, path_ends_with("/tags"));

  const Fingerprint expected = {
      {dir.at("people/locked.md"), siphash13(dir.at("people/locked.md"))}};
  EXPECT_EQ(take(fs), expected);
}

TEST(DiffFingerprints, ReportsEachKindOfChange) {
  const Fingerprint before = {{"/w/people/kept.md", 1}, {"/w/people/edited.md", 2},
                              {"/w/people/gone.md", 3}};
  const Fingerprint after = {{"/w/people/kept.md", 1}, {"/w/people/edited.md", 20},
                             {"/w/people/new.md", 4}};
  const WorkspaceChangeBatch expected = {{Kind::Modified, "people/edited.md"},
                                         {Kind::Removed, "people/gone.md"},
                                         {Kind::Created, "people/new.md"}};
  EXPECT_EQ(diff_fingerprints(before, after, "/w"), expected);
  EXPECT_TRUE(diff_fingerprints(after, after, "/w").empty());
}

TEST(DiffFingerprints, SortsByFolderThenNameComparingWholeComponents) {
  // Byte order of whole paths would put "a-b/..." first, since '-' is below '/'.
  const Fingerprint after = {{"/w/a-b/x", 1}, {"/w/a/z", 2}, {"/w/a/y", 3}, {"/w/B/q", 4}};
  const WorkspaceChangeBatch expected = {{Kind::Created, "B/q"},
                                         {Kind::Created, "a/y"},
                                         {Kind::Created, "a/z"},
                                         {Kind::Created, "a-b/x"}};
  EXPECT_EQ(diff_fingerprints({}, after, "/w"), expected);
}

TEST(DiffFingerprints, MakesPathsRelativeOnlyWhenUnderTheRoot) {
  struct Case {
    std::string root;
    std::string path;
    std::string relative;
  };
  const Case cases[] = {
      {"/w", "/w/people/a.md", "people/a.md"},
      {"/", "/people/a.md", "people/a.md"},
      {"/w", "/w2/people/a.md", "/w2/people/a.md"},  // a raw prefix is not enough
      {"/w", "/elsewhere/a.md", "/elsewhere/a.md"},
  };
  for (const Case& c : cases) {
    const WorkspaceChangeBatch batch = diff_fingerprints({}, {{c.path, 1}}, c.root);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].path, c.relative) << c.root << " " << c.path;
  }
}

}  // namespace
}  // namespace quillory
