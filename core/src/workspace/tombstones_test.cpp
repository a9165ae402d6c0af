/*
 * Tests the tombstone writer, parser, folder check and encoder against a scratch folder on the
 * real disk, seen through a wrapper that can make chosen operations fail. Write tests go through
 * `write`, which uses the path overload, so each write opens the root, creates or opens the kind's
 * folder and then examines, reads, writes and flushes the target there. A hook wrapper runs a
 * callback around one chosen operation to play another program changing the file mid-write. The
 * parse and folder tests drive the path-based entry points with one table of cases each.
 */
#include "workspace/tombstones.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "model/format1_numbers.h"
#include "storage/content_hash.h"
#include "storage/fault_file_system.h"
#include "storage/storage_test_support.h"
#include "storage/workspace_paths.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using namespace workspace_test;
using storage_test::ScratchRoot;

const std::string kFolder = "system/tombstones/relationship_type";
const std::string kFile = kFolder + "/" + std::string(kId) + ".json";

// The exact bytes the writer produces for this record: members in sorted order, two-space indent,
// one trailing line feed. `extra_member` must end in ",\n" and lands between "id" and "revision";
// a test that compares written bytes needs a key that sorts there, as "note" does.
std::string tombstone_text(uint64_t revision, std::string_view updated_at,
                           std::string_view extra_member = "") {
  return std::string("{\n") + "  \"entity_type\": \"relationship_type\",\n" + "  \"id\": \"" +
         std::string(kId) + "\",\n" + std::string(extra_member) +
         "  \"revision\": " + std::to_string(revision) + ",\n" + "  \"schema_version\": 1,\n" +
         "  \"type\": \"tombstone\",\n" + "  \"updated_at\": \"" + std::string(updated_at) +
         "\",\n" + "  \"updated_by\": \"" + std::string(kDevice) + "\"\n" + "}\n";
}

class TombstoneTest : public ::testing::Test {
 protected:
  // `through` lets a test put a hook wrapper in front of the fault file system for one write;
  // without it the fixture's `fs` is used.
  Result<MutationOutcome> write(uint64_t revision, std::string_view updated_at,
                                WritePrecondition precondition, FileSystem* through = nullptr) {
    return write_tombstone_file(through ? *through : fs, root.path(), EntityType::RelationshipType,
                                uuid(kId), revision, at(updated_at), uuid(kDevice),
                                std::move(precondition));
  }
  // The revision is taken from the caller, not read from the file, so the caller must pass the one
  // the file holds; only the hash comes from the bytes now on disk.
  EntityVersion version_on_disk(uint64_t revision) const {
    return EntityVersion{revision, content_hash(root.read(kFile))};
  }
  // No leftover of an interrupted write in the kind's tombstone folder.
  void expect_no_temp_files() const {
    for (const std::string& name : root.names(kFolder)) {
      EXPECT_FALSE(is_temp_file_name(name)) << name;
    }
  }

  // Every test gets a fresh scratch root, so no case sees a file another test left.
  ScratchRoot root;
  RealFileSystem real;
  // Wraps the real file system so tests can inject errors per operation and read back the log of
  // calls.
  FaultFileSystem fs{real};
  // The absolute path that outcomes report, which is the opened kind folder's path joined with the
  // file name.
  const std::string target = root.at(kFile);
};

// An existing tombstone is judged as the open root's folder holds it, not as a folder that
// took the root's path meanwhile does.
TEST_F(TombstoneTest, AnExistingTombstoneIsReadBelowTheOpenRoot) {
  // The handle is opened before the rename, so it keeps pointing at the folder now called "moved";
  // the new "ws" holds only a damaged file.
  root.write("ws/" + kFile, tombstone_text(3, "2024-05-01T08:30:00Z"));
  FsResult<FolderHandle> top = real.open_folder(root.at("ws"), LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  std::filesystem::rename(root.at("ws"), root.at("moved"));
  root.write("ws/" + kFile, "{damaged");

  Result<MutationOutcome> outcome =
      write_tombstone_file(fs, *top, EntityType::RelationshipType, uuid(kId), 3,
                           at("2024-05-01T08:30:00Z"), uuid(kDevice), WritePrecondition::absent());
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  // Unchanged even under an absent precondition: the fresh tombstone equals the one in the
  // handle's folder, and that identity check runs before any precondition check.
  EXPECT_TRUE(std::holds_alternative<MutationOutcome::Unchanged>(outcome->value));
  EXPECT_EQ(root.read("ws/" + kFile), "{damaged");
}

TEST_F(TombstoneTest, TheFirstDeletionCreatesTheFoldersAndTheFile) {
  Result<MutationOutcome> outcome = write(3, "2024-05-01T08:30:00Z", WritePrecondition::absent());
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  const std::string expected = tombstone_text(3, "2024-05-01T08:30:00Z");
  EXPECT_EQ(root.read(kFile), expected);
  EXPECT_EQ(*outcome, MutationOutcome::created(target, EntityVersion{3, content_hash(expected)}));
  // Both tombstone folders were missing and were created by the write; only the kind's folder and
  // the one file appear.
  EXPECT_EQ(root.names("system/tombstones"), std::vector<std::string>{"relationship_type"});
  EXPECT_EQ(root.names(kFolder), std::vector<std::string>{std::string(kId) + ".json"});
}

TEST_F(TombstoneTest, WritingTheSameTombstoneAgainIsUnchangedUnderAnyPrecondition) {
  ASSERT_TRUE(write(3, "2024-05-01T08:30:00Z", WritePrecondition::absent()).ok());
  const std::string before = root.read(kFile);
  const MutationOutcome unchanged = MutationOutcome::unchanged(target, version_on_disk(3));
  // A matches precondition with revision 1 and an empty hash would fail the version check, so
  // Unchanged here proves the identical-content branch is taken first.
  for (const WritePrecondition& precondition :
       {WritePrecondition::absent(), WritePrecondition::matches({1, ""})}) {
    Result<MutationOutcome> outcome = write(3, "2024-05-01T08:30:00Z", precondition);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, unchanged);
  }
  // Same revision but a new `updated_at` makes the merged object differ; with an absent
  // precondition against an existing file that is a conflict reporting the file's version, and
  // nothing is written.
  Result<MutationOutcome> later = write(3, "2024-06-01T00:00:00Z", WritePrecondition::absent());
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(*later, MutationOutcome::conflict(target, version_on_disk(3)));
  EXPECT_EQ(root.read(kFile), before);
}

TEST_F(TombstoneTest, ARewriteKeepsMembersThatAnotherProgramAdded) {
  // The added member carries "1.50"; the expected bytes keep that text, so the number is written
  // back as it was read, not reformatted.
  root.write(kFile, tombstone_text(1, "2024-05-01T08:30:00Z", "  \"note\": [\n    1.50\n  ],\n"));
  Result<MutationOutcome> outcome =
      write(2, "2024-06-01T00:00:00Z", WritePrecondition::matches(version_on_disk(1)));
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  const std::string expected =
      tombstone_text(2, "2024-06-01T00:00:00Z", "  \"note\": [\n    1.50\n  ],\n");
  EXPECT_EQ(root.read(kFile), expected);
  EXPECT_EQ(*outcome, MutationOutcome::updated(target, EntityVersion{2, content_hash(expected)}));
  expect_no_temp_files();
}

TEST_F(TombstoneTest, RewritesFollowTheVersionRules) {
  const std::string max = std::to_string(kMaxSafeInteger);
  struct Case {
    std::string name;
    uint64_t current;
    uint64_t revision;
    bool right_hash;
    // With `right_hash` false the hash is unequal to the file's, so only the revision in the
    // precondition varies between the first two cases.
    uint64_t expected_revision;       // of the precondition
    std::string message;              // empty: a Conflict outcome
    ErrorCode code;
  };
  const std::vector<Case> cases = {
      {"stale hash", 4, 5, false, 4, "", ErrorCode::Conflict},
      {"stale revision", 4, 5, true, 3, "", ErrorCode::Conflict},
      {"skips a revision", 4, 6, true, 4,
       "条件墓碑更新必须使用当前 revision 的 checked next value。", ErrorCode::Validation},
      {"same revision", 4, 4, true, 4,
       "条件墓碑更新必须使用当前 revision 的 checked next value。", ErrorCode::Validation},
      {"at the limit", 9007199254740991, 9007199254740991, true, 9007199254740991,
       "墓碑 revision 已达到 Workspace Format 1 安全整数上限。", ErrorCode::Conflict},
  };
  for (const Case& c : cases) {
    root.write(kFile, tombstone_text(c.current, "2024-05-01T08:30:00Z"));
    const std::string before = root.read(kFile);
    // Each case rewrites the file first, so the hash is taken from the bytes this case put there.
    EntityVersion expected{c.expected_revision, c.right_hash ? content_hash(before) : "ab"};
    Result<MutationOutcome> outcome =
        write(c.revision, "2024-06-01T00:00:00Z", WritePrecondition::matches(expected));
    if (c.message.empty()) {
      ASSERT_TRUE(outcome.ok()) << c.name;
      // A stale hash or revision is not an error: the outcome is a conflict carrying the version
      // on disk, current revision 4 with its real hash.
      EXPECT_EQ(*outcome, MutationOutcome::conflict(target, version_on_disk(c.current))) << c.name;
    } else {
      ASSERT_FALSE(outcome.ok()) << c.name;
      EXPECT_EQ(outcome.error().message, c.message) << c.name;
      EXPECT_EQ(outcome.error().code, c.code) << c.name;
      // None of these errors is retryable; the same input would fail again.
      EXPECT_FALSE(outcome.error().retryable) << c.name;
    }
    EXPECT_EQ(root.read(kFile), before) << c.name;
  }
}

TEST_F(TombstoneTest, AMatchesPreconditionWithoutAFileIsAConflict) {
  Result<MutationOutcome> outcome =
      write(2, "2024-05-01T08:30:00Z", WritePrecondition::matches({1, "ab"}));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, MutationOutcome::conflict(target, std::nullopt));
  EXPECT_FALSE(root.exists(kFile));
}

TEST_F(TombstoneTest, ARevisionBeyondTheSafeRangeIsRefusedBeforeWriting) {
  // One past the largest safe integer: the fresh object fails the number check as a validation
  // error before the target is examined, so no file is made.
  Result<MutationOutcome> outcome =
      write(9007199254740992, "2024-05-01T08:30:00Z", WritePrecondition::absent());
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().message, format1_range_message("9007199254740992"));
  EXPECT_EQ(outcome.error().code, ErrorCode::Validation);
  EXPECT_FALSE(root.exists(kFile));
}

TEST_F(TombstoneTest, ExistingTargetsThatCannotBeRewritten) {
  struct Case {
    std::string name;
    // A folder at the target is caught by the file-type check before any read; the other cases
    // reach the parser.
    std::string bytes;  // empty: a folder stands at the target
    std::string message;
    ErrorCode code;
  };
  std::string other_id = tombstone_text(1, "2024-05-01T08:30:00Z");
  // Swaps the id in the body only, so the file name and the body name different records.
  other_id.replace(other_id.find(kId), kId.size(), kOtherId);
  const std::vector<Case> cases = {
      {"folder", "", "现有墓碑目标不是可读取的普通文件。", ErrorCode::CorruptData},
      {"other id", other_id, "墓碑 ID 与 Workspace 文件名不匹配。", ErrorCode::CorruptData},
      {"not json", "{", "墓碑 JSON 损坏：", ErrorCode::CorruptData},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root.at(kFile));
    if (c.bytes.empty()) {
      root.make_dirs(kFile);
    } else {
      root.write(kFile, c.bytes);
    }
    Result<MutationOutcome> outcome =
        write(2, "2024-05-01T08:30:00Z", WritePrecondition::matches({1, "ab"}));
    ASSERT_FALSE(outcome.ok()) << c.name;
    // `rfind(prefix, 0) == 0` is a prefix test; the JSON case checks only the prefix, since the
    // parser's own reason follows it.
    EXPECT_EQ(outcome.error().message.rfind(c.message, 0), 0u)
        << c.name << ": " << outcome.error().message;
    EXPECT_EQ(outcome.error().code, c.code) << c.name;
  }
}

// A tombstone that another program writes after this write examined the target is never
// replaced by a create.
TEST_F(TombstoneTest, ACreateDoesNotReplaceATombstoneThatAppearedMeanwhile) {
  HookFileSystem hooked(fs);
  const std::string theirs = tombstone_text(7, "2024-07-07T07:07:07Z");
  // Just before the create's no-replace rename, another tombstone is put in place once.
  hooked.on(HookFileSystem::When::Before, FsOp::RenameNoReplace, path_is(target), 1,
            [&] { root.write(kFile, theirs); });
  Result<MutationOutcome> outcome =
      write(1, "2024-05-01T08:30:00Z", WritePrecondition::absent(), &hooked);
  // Zero pending proves the hook ran, so the rename found an existing file.
  EXPECT_EQ(hooked.pending(), 0u);
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  // The create reports the file was not made, the write stats it and rewrites as for any existing
  // file: theirs is revision 7 and differs, and an absent precondition makes that a conflict with
  // their version.
  EXPECT_EQ(*outcome, MutationOutcome::conflict(target, EntityVersion{7, content_hash(theirs)}));
  EXPECT_EQ(root.read(kFile), theirs);
  expect_no_temp_files();
}

// The first read validates the file; the second is the one whose version the precondition
// is checked against. A change made after it must not be overwritten.
TEST_F(TombstoneTest, AChangeMadeAfterThePreconditionWasCheckedIsNotLost) {
  root.write(kFile, tombstone_text(1, "2024-05-01T08:30:00Z"));
  const EntityVersion read_version = version_on_disk(1);
  const std::string theirs = tombstone_text(2, "2024-07-07T07:07:07Z");
  HookFileSystem hooked(fs);
  // The other program's change lands after the read whose version the precondition is checked
  // against, and before the replacement.
  hooked.on(HookFileSystem::When::After, FsOp::ReadBeneath, path_is(target), 2,
            [&] { root.write(kFile, theirs); });
  Result<MutationOutcome> outcome =
      write(2, "2024-06-01T00:00:00Z", WritePrecondition::matches(read_version), &hooked);
  EXPECT_EQ(hooked.pending(), 0u);
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  // The re-read just before the replacement sees revision 2 instead of the version read earlier,
  // so the write answers a conflict with their version and writes nothing.
  EXPECT_EQ(*outcome, MutationOutcome::conflict(target, EntityVersion{2, content_hash(theirs)}));
  EXPECT_EQ(root.read(kFile), theirs);
}

TEST_F(TombstoneTest, AnUnreachableFolderFailsRetryablyAndLeavesTheFileAlone) {
  root.write(kFile, tombstone_text(1, "2024-05-01T08:30:00Z"));
  const std::string before = root.read(kFile);
  const EntityVersion current = version_on_disk(1);
  // Every step of the write: the root and the folders opened, the target looked at and
  // read, the new file written and renamed.
  for (FsOp op : {FsOp::OpenFolder, FsOp::OpenFolderAt, FsOp::Lstat, FsOp::ReadBeneath,
                  FsOp::WriteNewFile, FsOp::RenameReplace}) {
    // Clears the previous round's fault so only this round's operation fails.
    fs.clear_faults();
    fs.fail_always(op, EIO, path_contains(root.path()));
    Result<MutationOutcome> outcome =
        write(2, "2024-06-01T00:00:00Z", WritePrecondition::matches(current));
    ASSERT_FALSE(outcome.ok()) << static_cast<int>(op);
    // Every such failure is workspace_unavailable and retryable, the OS reason is kept in the
    // message, and the file stays as it was.
    EXPECT_EQ(outcome.error().code, ErrorCode::WorkspaceUnavailable) << outcome.error().message;
    EXPECT_TRUE(outcome.error().retryable);
    EXPECT_NE(outcome.error().message.find("Input/output error (os error 5)"), std::string::npos)
        << outcome.error().message;
    EXPECT_EQ(root.read(kFile), before);
    expect_no_temp_files();
  }
}

// A failed flush after the rename fails the write, which may not survive a power cut; the
// new tombstone stays, so the retry answers Unchanged and writes nothing twice.
TEST_F(TombstoneTest, TheFolderIsFlushedAfterTheRenameAndAFailedFlushFailsTheWrite) {
  // Only the flush of the kind's folder fails; the file's own flush and the rename still go
  // through.
  fs.fail_always(FsOp::SyncDir, EIO, path_ends_with("/relationship_type"));
  Result<MutationOutcome> outcome = write(1, "2024-05-01T08:30:00Z", WritePrecondition::absent());
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(),
            CommandError::unavailable("无法提交实体文件：Input/output error (os error 5)"));
  EXPECT_EQ(fs.injected(FsOp::SyncDir), 1u);
  // The new bytes are already in place, so a failed folder flush leaves the tombstone written but
  // reported as failed.
  EXPECT_EQ(root.read(kFile), tombstone_text(1, "2024-05-01T08:30:00Z"));
  expect_no_temp_files();
  // The retry finds the tombstone in place, and is not done until it is flushed.
  Result<MutationOutcome> again = write(1, "2024-05-01T08:30:00Z", WritePrecondition::absent());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), outcome.error());
  fs.clear_faults();
  // Marks the log position so only the flushes of the next write are counted.
  const size_t seen = fs.call_log().size();
  Result<MutationOutcome> retried = write(1, "2024-05-01T08:30:00Z", WritePrecondition::absent());
  ASSERT_TRUE(retried.ok()) << retried.error().message;
  EXPECT_EQ(*retried, MutationOutcome::unchanged(root.at(kFile), version_on_disk(1)));
  const std::vector<FsCall> flushes = flushes_since(fs, seen);
  const std::string folder = root.at("system/tombstones/relationship_type");
  ASSERT_GE(flushes.size(), 2u);
  // The in-place flush syncs the file first and the kind's folder last.
  EXPECT_EQ(std::vector<FsCall>(flushes.end() - 2, flushes.end()),
            (std::vector<FsCall>{{FsOp::SyncFile, root.at(kFile)}, {FsOp::SyncDir, folder}}));
}

TEST(EncodeTombstoneJson, RefusesNumbersBeyondTheSafeRange) {
  json::Object object;
  object.push_back({"revision", json::Value::number("9007199254740992")});
  Result<std::string> encoded = encode_tombstone_json(object);
  ASSERT_FALSE(encoded.ok());
  // Encoding a number beyond the safe range is a validation error, whereas the same number read
  // from a tombstone is corrupt data.
  EXPECT_EQ(encoded.error().message, format1_range_message("9007199254740992"));
  EXPECT_EQ(encoded.error().code, ErrorCode::Validation);

  object = {{"a", json::Array{}}, {"b", json::Object{}}};
  // Empty arrays and objects are written on one line, and keys keep the object's own order.
  EXPECT_EQ(encode_tombstone_json(object).value(), "{\n  \"a\": [],\n  \"b\": {}\n}\n");
}

class ParseTombstoneTest : public ::testing::Test {
 protected:
  ScratchRoot root;
  RealFileSystem real;
  FaultFileSystem fs{real};
};

TEST_F(ParseTombstoneTest, AnswersTheIdOfAValidTombstone) {
  // An unknown member does not make the file invalid; "extra" also sits out of sorted order, which
  // the parser accepts.
  root.write(kFile, tombstone_text(1, "2024-05-01T08:30:00Z", "  \"extra\": 1,\n"));
  Result<Uuid> id = parse_tombstone_file(fs, root.path(), root.at(kFile), "relationship_type");
  ASSERT_TRUE(id.ok()) << id.error().message;
  EXPECT_EQ(*id, uuid(kId));
}

TEST_F(ParseTombstoneTest, RefusesByTheTable) {
  const std::string valid = tombstone_text(1, "2024-05-01T08:30:00Z");
  // Replaces only the first occurrence of `from`, which leaves later copies of the same text as
  // they are.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string out = valid;
    out.replace(out.find(from), from.size(), to);
    return out;
  };
  std::string upper(kId);
  // The upper-case id still parses as a UUID, but its canonical text differs from the stem, so the
  // name is refused as not canonical.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string folder = kFolder + "/";
  const std::string file = std::string(kId);
  struct Case {
    std::string name;    // inside the kind folder
    std::string bytes;
    std::string message;
    ErrorCode code;
  };
  const std::vector<Case> cases = {
      {file + ".json", with(kId, kOtherId), "墓碑 ID 与 Workspace 文件名不匹配。",
       ErrorCode::CorruptData},
      {file + ".json", with("\"relationship_type\"", "\"person\""),
       "墓碑实体类型与 Workspace 路径不匹配。", ErrorCode::CorruptData},
      {file + ".json", with("\"tombstone\"", "\"deleted\""), "墓碑格式无效。",
       ErrorCode::CorruptData},
      {file + ".json", with("\"schema_version\": 1", "\"schema_version\": 2"), "墓碑格式无效。",
       ErrorCode::CorruptData},
      {file + ".json", with("\"revision\": 1", "\"revision\": 9007199254740992"),
       format1_range_message("9007199254740992"), ErrorCode::CorruptData},
      {file + ".json", "[1", "墓碑 JSON 损坏：EOF while parsing a list at line 1 column 2",
       ErrorCode::CorruptData},
      {upper + ".json", with(kId, upper), "墓碑文件名必须是规范 UUID。", ErrorCode::CorruptData},
      {file + ".JSON", valid, "墓碑文件扩展名必须是 JSON。", ErrorCode::CorruptData},
      {file, valid, "墓碑文件扩展名必须是 JSON。", ErrorCode::CorruptData},
      {"notes.json", valid, "墓碑文件名必须是 UUID。", ErrorCode::CorruptData},
      {"bad\xff.json", valid, "墓碑文件名无效。", ErrorCode::CorruptData},
  };
  for (const Case& c : cases) {
    root.write(folder + c.name, c.bytes);
    Result<Uuid> id =
        parse_tombstone_file(fs, root.path(), root.at(folder + c.name), "relationship_type");
    ASSERT_FALSE(id.ok()) << c.name;
    EXPECT_EQ(id.error().message, c.message) << c.name;
    EXPECT_EQ(id.error().code, c.code) << c.name;
    EXPECT_FALSE(id.error().retryable) << c.name;
    // Removes the case's file so the next case's file is the only one in the folder.
    std::filesystem::remove(root.at(folder + c.name));
  }
}

TEST_F(ParseTombstoneTest, RefusesMissingFilesAndPathsOutsideTheRoot) {
  Result<Uuid> missing =
      parse_tombstone_file(fs, root.path(), root.at(kFile), "relationship_type");
  ASSERT_FALSE(missing.ok());
  // A missing file is retryable workspace_unavailable, not corrupt data: the path could not be
  // resolved right now.
  EXPECT_EQ(missing.error().message, "无法解析墓碑路径：No such file or directory (os error 2)");
  EXPECT_EQ(missing.error().code, ErrorCode::WorkspaceUnavailable);
  EXPECT_TRUE(missing.error().retryable);

  ScratchRoot outside;
  outside.write(std::string(kId) + ".json", tombstone_text(1, "2024-05-01T08:30:00Z"));
  root.make_dirs(kFolder);
  ASSERT_EQ(::symlink(outside.at(std::string(kId) + ".json").c_str(), root.at(kFile).c_str()), 0);
  // A link is not followed: no tombstone file, and only its own problem.
  Result<Uuid> linked = parse_tombstone_file(fs, root.path(), root.at(kFile), "relationship_type");
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error(), CommandError::corrupt("墓碑实体路径必须是文件。"));
  Result<Uuid> escaped = parse_tombstone_file(fs, root.path(), outside.at(std::string(kId) + ".json"),
                                              "relationship_type");
  ASSERT_FALSE(escaped.ok());
  // A path not below the root is refused as validation before anything is opened.
  EXPECT_EQ(escaped.error().message, "墓碑路径越过工作区边界。");
  EXPECT_EQ(escaped.error().code, ErrorCode::Validation);

  std::filesystem::remove(root.at(kFile));
  root.write(kFile, "");
  // A sparse file of 2^40 bytes exceeds the read limit without using disk space; the EFBIG is
  // reported as corrupt data with the relative path and the limit.
  std::filesystem::resize_file(root.at(kFile), uint64_t{1} << 40);
  EXPECT_EQ(parse_tombstone_file(fs, root.path(), root.at(kFile), "relationship_type").error(),
            CommandError::corrupt("文件过大：" + kFile + " (> 8 MiB)"));

  std::filesystem::remove(root.at(kFile));
  root.write(kFile, tombstone_text(1, "2024-05-01T08:30:00Z"));
  // One failed read gives the generic read message and stays retryable.
  fs.fail_once(FsOp::ReadBeneath, EIO);
  Result<Uuid> unreadable =
      parse_tombstone_file(fs, root.path(), root.at(kFile), "relationship_type");
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error().message, "无法读取墓碑：Input/output error (os error 5)");
  EXPECT_TRUE(unreadable.error().retryable);
}

TEST_F(ParseTombstoneTest, CheckTombstoneFolderAnswersMissingAListingOrWhyNot) {
  const std::string top = root.at("system/tombstones");
  Result<std::optional<TombstoneListing>> missing = check_tombstone_folder(fs, root.path(), top);
  ASSERT_TRUE(missing.ok());
  // A missing tombstone folder is no error, just no listing.
  EXPECT_EQ(*missing, std::nullopt);

  root.write(kFile, "x");
  root.write(kFolder + "/b.json", "y");
  Result<std::optional<TombstoneListing>> listed =
      check_tombstone_folder(fs, root.path(), root.at(kFolder));
  ASSERT_TRUE(listed.ok());
  ASSERT_TRUE(listed->has_value());
  EXPECT_EQ((*listed)->folder, root.at(kFolder));
  std::vector<std::string> entries = (*listed)->entries;
  // Listing order is not fixed, so the entries are sorted before comparing.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{root.at(kFile), root.at(kFolder + "/b.json")}));

  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  };
  ScratchRoot outside;
  const std::vector<Case> cases = {
      {"file in place", [&] { root.write("system/tombstones", "x"); },
       "墓碑目录状态不可用，未执行实体写入。"},
      {"link in place",
       [&] {
         root.make_dirs("system");
         // The tombstone folder itself is a link; it is examined without being followed, so it is
         // neither a folder nor missing.
         ASSERT_EQ(::symlink(outside.path().c_str(), top.c_str()), 0);
       },
       "墓碑目录状态不可用，未执行实体写入。"},
      {"outside the root",
       [&] {
         outside.make_dirs("tombstones");
         // A link on the way to the folder makes the lookup fail with ELOOP, reported as crossing
         // the workspace boundary.
         ASSERT_EQ(::symlink(outside.path().c_str(), root.at("system").c_str()), 0);
       },
       "无法确认墓碑目录：墓碑目录越过工作区边界。"},
      {"examination fails", [&] { fs.fail_once(FsOp::StatBeneath, EIO); },
       "无法检查墓碑目录：Input/output error (os error 5)"},
      {"listing fails", [&] { fs.fail_once(FsOp::ListBeneath, EACCES); },
       "无法读取墓碑目录：Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root.at("system"));
    root.make_dirs("system/tombstones");
    // These three build their own shape at the folder's place, so the freshly made folders are
    // removed first; the fault cases keep a real folder so the failing step is reached.
    if (c.name == "file in place" || c.name == "link in place" || c.name == "outside the root") {
      std::filesystem::remove_all(root.at("system"));
    }
    c.arrange();
    Result<std::optional<TombstoneListing>> checked = check_tombstone_folder(fs, root.path(), top);
    ASSERT_FALSE(checked.ok()) << c.name;
    EXPECT_EQ(checked.error().message, c.message) << c.name;
    EXPECT_EQ(checked.error().code, ErrorCode::WorkspaceUnavailable) << c.name;
    EXPECT_TRUE(checked.error().retryable) << c.name;
    // Clears any fault a case left, so the next case starts with none.
    fs.clear_faults();
  }
}

}  // namespace
}  // namespace quillory
