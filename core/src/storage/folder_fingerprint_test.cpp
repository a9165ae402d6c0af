/*
 * Tests the fingerprint functions on a scratch folder, reading through a FaultFileSystem over the
 * default file system so calls can be counted, failed and logged. Expected hashes come from lstat
 * of each entry, its own attributes, which is what a listing that follows no link must give. The
 * diff tests use literal maps and hash numbers and touch no file system.
 */
#include "storage/folder_fingerprint.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/fault_file_system.h"
#include "storage/path_components.h"
#include "storage/siphash.h"
#include "storage/watcher_test_support.h"

namespace quillory {
namespace {

using watcher_test::ScratchFolder;
using Kind = WorkspaceChangeKind;

TEST(FileMetadataHash, ChangesWithEveryAttributeItCovers) {
  // Each copy below alters exactly one of the six fields, so every attribute the hash covers must
  // change it.
  const FileStat base{FileType::Regular, 1, 2, 3, 4, 5};
  const uint64_t hash = file_metadata_hash(base);
  EXPECT_EQ(hash, file_metadata_hash(base));
  std::vector<FileStat> changed(6, base);
  changed[0].type = FileType::Symlink;
  changed[1].dev = 9;
  changed[2].ino = 9;
  changed[3].size = 9;
  changed[4].mtime_ns = 9;
  changed[5].ctime_ns = 9;
  for (const FileStat& other : changed) EXPECT_NE(file_metadata_hash(other), hash);
}

class FingerprintTest : public ::testing::Test {
 protected:
  // A scratch folder that could not be made stops the test here.
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  Fingerprint take(FileSystem& fs) { return fingerprint_entity_folders(fs, dir.path()); }
  Fingerprint take() { return take(fault); }
  uint64_t own_hash(const std::string& relative) {
    // lstat rather than stat gives the hash of the entry itself, whether or not it is a link.
    return file_metadata_hash(*default_file_system().lstat(dir.at(relative)));
  }

  ScratchFolder dir;
  FaultFileSystem fault{default_file_system()};
};

TEST_F(FingerprintTest, HashesTheFilesOfEveryEntityFolderAndNothingElse) {
  // One file in each of the ten entity folders, each holding its own path as content.
  const char* watched[] = {"profile/owner.md",         "people/a.md",
                           "organizations/o.md",       "tags/t.json",
                           "relationship-types/r.json", "interactions/i.json",
                           "projects/p.md",            "relationships/r.json",
                           "reminders/r.json",         "archives/a.json"};
  for (const char* file : watched) dir.write(file, file);
  // Files in the root, in other folders, under near-miss folder names, with hidden or temporary
  // names, or one level down in people: none of them may appear.
  const char* ignored[] = {".quillory/workspace.json",   "workspace.json",
                           "system/tombstones/x.json",   "attachments/photo.png",
                           "people/.hidden.md",          "people/.a.md.tmp-123",
                           "people/sub/deep.md",         "persons/a.md",
                           "notes/a.md"};
  for (const char* file : ignored) dir.write(file, "x");

  Fingerprint expected;
  for (const char* file : watched) expected.emplace(dir.at(file), own_hash(file));
  EXPECT_EQ(take(), expected);
  // Looked at, never opened.
  EXPECT_EQ(fault.calls(FsOp::ReadBeneath) + fault.calls(FsOp::ReadFile), 0u);
}

TEST_F(FingerprintTest, MissingFoldersAndAnEmptyRootGiveNothing) {
  // With no entity folder present, nothing is listed.
  EXPECT_TRUE(take().empty());
  // A file where the people folder belongs cannot be listed, so it adds nothing.
  dir.write("people", "a file where a folder belongs");
  EXPECT_TRUE(take().empty());
}

TEST_F(FingerprintTest, NeverFollowsALinkNorOpensAFile) {
  dir.write("elsewhere/linked.md", "through the link");
  dir.write("target.md", "link target");
  dir.make_dirs("tags");
  // people is a link to elsewhere, so elsewhere/linked.md must not appear.
  dir.symlink(dir.at("elsewhere"), "people");            // entity folder is a link: not looked into
  dir.symlink(dir.at("target.md"), "tags/file-link.json");
  dir.symlink(dir.at("elsewhere"), "tags/folder-link");
  dir.symlink(dir.at("nowhere"), "tags/dangling");
  dir.make_fifo("tags/pipe");
  dir.write("tags/huge.json", "");
  // The size is 2^40 bytes, yet only its attributes are hashed.
  std::filesystem::resize_file(dir.at("tags/huge.json"), uint64_t{1} << 40);

  // Every entry by its own attributes: the links themselves, the FIFO, the sparse giant.
  const Fingerprint expected = {
      {dir.at("tags/dangling"), own_hash("tags/dangling")},
      {dir.at("tags/file-link.json"), own_hash("tags/file-link.json")},
      {dir.at("tags/folder-link"), own_hash("tags/folder-link")},
      {dir.at("tags/huge.json"), own_hash("tags/huge.json")},
      {dir.at("tags/pipe"), own_hash("tags/pipe")},
  };
  EXPECT_EQ(take(), expected);
  EXPECT_EQ(fault.calls(FsOp::ReadBeneath) + fault.calls(FsOp::ReadFile), 0u);
  // Every call names a path below the scratch folder.
  for (const FsCall& call : fault.call_log()) {
    EXPECT_TRUE(path_starts_with(call.path, dir.path())) << call.path;
  }
}

TEST_F(FingerprintTest, AnUnlistableFolderIsLeftOut) {
  dir.write("people/a.md", "content");
  dir.write("tags/t.json", "{}");
  // Listing tags fails with EACCES, and people is still fingerprinted.
  fault.fail_always(FsOp::ListBeneath, EACCES, path_ends_with("/tags"));
  const Fingerprint expected = {{dir.at("people/a.md"), own_hash("people/a.md")}};
  EXPECT_EQ(take(), expected);
}

TEST(DiffFingerprints, ReportsEachKindOfChange) {
  // kept keeps its hash, edited goes from 2 to 20, gone vanishes and new appears.
  const Fingerprint before = {{"/w/people/kept.md", 1}, {"/w/people/edited.md", 2},
                              {"/w/people/gone.md", 3}};
  const Fingerprint after = {{"/w/people/kept.md", 1}, {"/w/people/edited.md", 20},
                             {"/w/people/new.md", 4}};
  // The changes are in path order (edited, gone, new), with "/w" stripped.
  const WorkspaceChangeBatch expected = {{Kind::Modified, "people/edited.md"},
                                         {Kind::Removed, "people/gone.md"},
                                         {Kind::Created, "people/new.md"}};
  EXPECT_EQ(diff_fingerprints(before, after, "/w"), expected);
  // Identical fingerprints give an empty batch.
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
    // Diffing from an empty before makes every path Created, so each case gives exactly one
    // change.
    const WorkspaceChangeBatch batch = diff_fingerprints({}, {{c.path, 1}}, c.root);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].path, c.relative) << c.root << " " << c.path;
  }
}

}  // namespace
}  // namespace quillory
