/*
 * Exercises the entity file reader and writer against a real scratch folder, seen through a
 * FaultFileSystem that can fail chosen operations and through a HookFileSystem that runs code
 * around one of them to stand in for another program. Each test builds mutations with the
 * workspace_test helpers, writes them under an absent or matches precondition, and then checks the
 * outcome's kind and version, the exact bytes and mtime of the target, and that no temporary file
 * is left behind. Versions are computed from the bytes on disk, so a test's expectations follow
 * whatever the codec actually writes.
 */
#include "workspace/entity_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "codec/entity_codec.h"
#include "storage/content_hash.h"
#include "storage/fault_file_system.h"
#include "storage/file_limits.h"
#include "storage/storage_test_support.h"
#include "storage/workspace_paths.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using namespace workspace_test;
using storage_test::ScratchRoot;

// Every test uses the same id, so a tag file, a person file and a tag tombstone all share one name
// stem and can clash on purpose.
const std::string kTagFile = "tags/" + std::string(kId) + ".json";
const std::string kPersonFile = "people/" + std::string(kId) + ".md";
const std::string kTagTombstone = "system/tombstones/tag/" + std::string(kId) + ".json";

// A tag file as another program might write it.
std::string tag_text(uint64_t revision, std::string_view name, std::string_view id = kId,
                     std::string_view type = "tag", std::string_view schema_version = "1") {
  // The keys are in sorted order and the timestamp is fixed, so a given revision and name always
  // give the same bytes and hence the same content hash.
  return R"({"id":")" + std::string(id) + R"(","name":")" + std::string(name) +
         R"(","revision":)" + std::to_string(revision) + R"(,"schema_version":)" +
         std::string(schema_version) + R"(,"type":")" + std::string(type) +
         R"(","updated_at":"2024-05-01T08:30:00Z","updated_by":")" + std::string(kDevice) +
         "\"}\n";
}

// The tombstone carries its own entity_type, so a tombstone filed under the tag folder can still
// name another kind, which one case relies on.
std::string tombstone_text(std::string_view kind, std::string_view id) {
  return R"({"entity_type":")" + std::string(kind) + R"(","id":")" + std::string(id) +
         R"(","revision":1,"schema_version":1,"type":"tombstone",)" +
         R"("updated_at":"2024-05-01T08:30:00Z","updated_by":")" + std::string(kDevice) + "\"}\n";
}

// The return of stat is not checked: for a missing path the zeroed struct gives 0.
int64_t mtime_ns(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Seconds and nanoseconds are combined into one count, so any rewrite, even within the same
  // second, shows up as a different value.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Writes go through the fault layer by default, and a test can pass a HookFileSystem wrapped
// around it as `through` to act between two steps of a single write.
class EntityFilesTest : public ::testing::Test {
 protected:
  Result<MutationOutcome> write(const EntityMutation& mutation, WritePrecondition precondition,
                                EntityType kind = EntityType::Tag, FileSystem* through = nullptr) {
    // With `through` null the fixture's fault file system is used, so faults armed on `fs` also
    // reach hooked writes.
    return write_entity_file(through ? *through : fs, root.path(), kind, mutation,
                             std::move(precondition));
  }
  // Only the hash comes from the bytes; the caller supplies the revision it expects the file to
  // hold.
  EntityVersion version_on_disk(const std::string& relative, uint64_t revision) const {
    return EntityVersion{revision, content_hash(root.read(relative))};
  }
  // Creates the tag at revision `revision` with the name "Work" and the numbers n = 1.50,
  // z = -0 and i = 1, and answers its version.
  EntityVersion create_tag(uint64_t revision) {
    // The three number texts are chosen so later tests can compare 1.50 with 1.5, -0 with 0 and
    // the integer 1 with 1.0.
    Result<MutationOutcome> created = write(
        setting(envelope("tag", kId, revision),
                {{"name", "Work"}, {"n", number("1.50")}, {"z", number("-0")}, {"i", number("1")}}),
        WritePrecondition::absent());
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_TRUE(created.ok() && std::holds_alternative<MutationOutcome::Created>(created->value));
    return version_on_disk(kTagFile, revision);
  }
  // Temporary names are recognised by is_temp_file_name, so this catches a leftover from any
  // failed write or rename.
  void expect_no_temp_files(const std::string& folder) const {
    for (const std::string& name : root.names(folder)) EXPECT_FALSE(is_temp_file_name(name)) << name;
  }

  // root is declared before tag_target, so root.at can already be used when tag_target is
  // initialised.
  ScratchRoot root;
  RealFileSystem real;
  FaultFileSystem fs{real};
  const std::string tag_target = root.at(kTagFile);
};

// A create keeps the mutation's revision, 5 here, instead of starting from 1; the stored version
// pairs that revision with the hash of the written bytes.
TEST_F(EntityFilesTest, ACreateKeepsTheMutationsRevisionAndReadsBack) {
  EntityMutation mutation = setting(envelope("tag", kId, 5), {{"name", "Work"}});
  Result<MutationOutcome> outcome = write(mutation, WritePrecondition::absent());
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_EQ(*outcome, MutationOutcome::created(tag_target, version_on_disk(kTagFile, 5)));

  Result<StoredEntity> stored = read_entity_file(fs, root.path(), kTagFile);
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_EQ(stored->document, materialize_mutation(mutation));
  EXPECT_EQ(stored->version, version_on_disk(kTagFile, 5));
  // Both read paths must agree on the document; read_entity_document differs only in dropping the
  // version.
  EXPECT_EQ(read_entity_document(fs, root.path(), kTagFile).value(), stored->document);
  expect_no_temp_files("tags");
}

// A matches precondition with no file at the target is a conflict with no current version, and
// nothing is created.
TEST_F(EntityFilesTest, ACreateUnderMatchesWithoutAFileIsAConflict) {
  Result<MutationOutcome> outcome =
      write(setting(envelope("tag", kId, 1), {{"name", "Work"}}),
            WritePrecondition::matches({1, "ab"}));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, MutationOutcome::conflict(tag_target, std::nullopt));
  EXPECT_FALSE(root.exists(kTagFile));
}

TEST_F(EntityFilesTest, AnUpdateNeedsRevisionAndHashOfTheFile) {
  EntityVersion current = create_tag(1);
  EntityMutation rename = setting(envelope("tag", kId, 2), {{"name", "Home"}});

  // Each wrong version misses in exactly one part: an empty hash, a different hash, or the right
  // hash with revision 0 instead of 1.
  for (const EntityVersion& wrong :
       {EntityVersion{1, ""}, EntityVersion{1, "ab"}, EntityVersion{0, current.content_hash}}) {
    Result<MutationOutcome> refused = write(rename, WritePrecondition::matches(wrong));
    ASSERT_TRUE(refused.ok());
    // The conflict reports the version actually on disk, so the caller can rebase its change onto
    // it.
    EXPECT_EQ(*refused, MutationOutcome::conflict(tag_target, current));
  }
  // Absent against an existing file is also a conflict, never an overwrite.
  Result<MutationOutcome> absent = write(rename, WritePrecondition::absent());
  ASSERT_TRUE(absent.ok());
  EXPECT_EQ(*absent, MutationOutcome::conflict(tag_target, current));

  Result<MutationOutcome> updated = write(rename, WritePrecondition::matches(current));
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(*updated, MutationOutcome::updated(tag_target, version_on_disk(kTagFile, 2)));
  EXPECT_NE(updated->version()->content_hash, current.content_hash);
  // The update sets only name; i, n and z are merged from the file and keep their original number
  // texts.
  EXPECT_EQ(read_entity_document(fs, root.path(), kTagFile)->fields,
            (json::Object{{"i", number("1")}, {"n", number("1.50")}, {"name", "Home"},
                          {"z", number("-0")}}));
}

// Content that already equals the file answers Unchanged under any precondition, even a stale one,
// and the mtime check proves the file was not rewritten.
TEST_F(EntityFilesTest, EqualContentIsUnchangedWhateverThePrecondition) {
  EntityVersion current = create_tag(1);
  const std::string before = root.read(kTagFile);
  const int64_t before_mtime = mtime_ns(tag_target);

  // Revision, time and writer all differ from the file, yet the cases below still count as the
  // same content, so envelope bookkeeping alone does not make a change.
  EntityEnvelope later = envelope("tag", kId, 2, "2030-01-01T00:00:00Z");
  later.updated_by = uuid(kOtherId);
  EntityMutation remove_absent = setting(later, {});
  remove_absent.set_field("absent", FieldMutation::remove());
  remove_absent.set_field("name", FieldMutation::preserve());
  struct Case {
    std::string name;
    EntityMutation mutation;
  };
  // 1.50 against 1.5 and -0 against 0 are numerically equal, so they count as no change.
  const std::vector<Case> cases = {
      {"only revision, time and writer", setting(later, {})},
      {"1.50 written as 1.5", setting(later, {{"n", number("1.5")}})},
      {"-0 written as 0", setting(later, {{"z", number("0")}})},
      {"remove an absent key, preserve a present one", remove_absent},
      {"a JSON body that is not set", setting(later, {}, BodyMutation::remove())},
  };
  for (const Case& c : cases) {
    for (const WritePrecondition& precondition :
         {WritePrecondition::absent(), WritePrecondition::matches({7, "stale"}),
          WritePrecondition::matches(current)}) {
      // Each case is tried under all three preconditions: absent, a stale version and the current
      // one.
      Result<MutationOutcome> outcome = write(c.mutation, precondition);
      ASSERT_TRUE(outcome.ok()) << c.name;
      EXPECT_EQ(*outcome, MutationOutcome::unchanged(tag_target, current)) << c.name;
    }
  }
  EXPECT_EQ(root.read(kTagFile), before);
  EXPECT_EQ(mtime_ns(tag_target), before_mtime);

  // An integer and a float text are different content.
  Result<MutationOutcome> float_one =
      write(setting(envelope("tag", kId, 2), {{"i", number("1.0")}}),
            WritePrecondition::matches(current));
  ASSERT_TRUE(float_one.ok());
  EXPECT_EQ(*float_one, MutationOutcome::updated(tag_target, version_on_disk(kTagFile, 2)));
}

// For a person, which is a Markdown file, setting an empty body matches the body it already has;
// for a tag, which is a JSON file, setting any body is a change.
TEST_F(EntityFilesTest, TheBodyCountsByTheFileKind) {
  Result<MutationOutcome> created =
      write(setting(envelope("person", kId, 1), {{"name", "Ada"}}), WritePrecondition::absent(),
            EntityType::Person);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EntityVersion person = version_on_disk(kPersonFile, 1);
  Result<MutationOutcome> empty_body =
      write(setting(envelope("person", kId, 2), {}, BodyMutation::set("")),
            WritePrecondition::absent(), EntityType::Person);
  ASSERT_TRUE(empty_body.ok());
  // Unchanged wins over the absent precondition even though the person file exists.
  EXPECT_EQ(*empty_body, MutationOutcome::unchanged(root.at(kPersonFile), person));

  EntityVersion tag = create_tag(1);
  Result<MutationOutcome> json_body =
      write(setting(envelope("tag", kId, 2), {}, BodyMutation::set("")),
            WritePrecondition::matches(tag));
  ASSERT_TRUE(json_body.ok());
  EXPECT_TRUE(std::holds_alternative<MutationOutcome::Updated>(json_body->value));
}

TEST_F(EntityFilesTest, RefusesRevisionsOutsideTheRules) {
  struct Case {
    std::string name;
    uint64_t current;
    uint64_t next;
    std::string message;
    ErrorCode code;
  };
  // 9007199254740991 is the largest integer a double holds exactly, so no next revision exists and
  // the write is a conflict. Any next value other than current + 1, such as 6 after 4 or 4 after
  // 4, is a validation error.
  const std::vector<Case> cases = {
      {"at the limit", 9007199254740991, 9007199254740991,
       "实体 revision 已达到 Workspace Format 1 安全整数上限。", ErrorCode::Conflict},
      {"skips one", 4, 6, "条件更新必须使用当前 revision 的 checked next value。",
       ErrorCode::Validation},
      {"stays", 4, 4, "条件更新必须使用当前 revision 的 checked next value。",
       ErrorCode::Validation},
  };
  for (const Case& c : cases) {
    root.write(kTagFile, tag_text(c.current, "Work"));
    EntityVersion current = version_on_disk(kTagFile, c.current);
    Result<MutationOutcome> outcome = write(setting(envelope("tag", kId, c.next), {{"name", "Home"}}),
                                            WritePrecondition::matches(current));
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().message, c.message) << c.name;
    EXPECT_EQ(outcome.error().code, c.code) << c.name;
    // Neither kind of refusal is retryable, and the file keeps its original bytes.
    EXPECT_FALSE(outcome.error().retryable) << c.name;
    EXPECT_EQ(root.read(kTagFile), tag_text(c.current, "Work")) << c.name;
  }
}

// Schema and kind mismatches are caught before the folder is touched: the root must still be empty
// afterwards.
TEST_F(EntityFilesTest, RefusesMutationsThatDoNotFitTheKindBeforeTouchingTheFolder) {
  EntityEnvelope schema_two = envelope("tag", kId, 1);
  schema_two.schema_version = 2;
  // 9007199254740992 is one past the safe integer limit, so the revision is refused even for a
  // create.
  EntityEnvelope big = envelope("tag", kId, 9007199254740992);
  struct Case {
    EntityMutation mutation;
    std::string message;
  };
  const std::vector<Case> cases = {
      {setting(schema_two, {}), "仅允许写入 schema_version 1 的 Workspace 实体。"},
      {setting(envelope("relationship_type", kId, 1), {}), "实体类型与目标 Workspace 目录不匹配。"},
  };
  for (const Case& c : cases) {
    Result<MutationOutcome> outcome = write(c.mutation, WritePrecondition::absent());
    ASSERT_FALSE(outcome.ok()) << c.message;
    EXPECT_EQ(outcome.error().message, c.message);
    EXPECT_EQ(outcome.error().code, ErrorCode::Validation);
    EXPECT_FALSE(outcome.error().retryable);
  }
  // Not even the tags or system folders may have been made.
  EXPECT_EQ(root.names(""), std::vector<std::string>{});

  Result<MutationOutcome> too_big = write(setting(big, {}), WritePrecondition::absent());
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.error().code, ErrorCode::Validation);
  EXPECT_FALSE(root.exists(kTagFile));
}

// No save may make a record that the next read refuses: past the cap, a create or an
// update is refused before anything is written; just under it, it is written and read back.
TEST_F(EntityFilesTest, ARecordPastTheSizeCapIsRefusedBeforeAnythingIsWritten) {
  // A notes value of kMaxRecordFileBytes characters already reaches the cap, and the envelope and
  // encoding push the file past it, so the mutation alone is too large.
  const std::string huge(kMaxRecordFileBytes, 'x');
  const CommandError too_large = CommandError::validation(std::string(kRecordTooLargeMessage));
  EntityMutation create = setting(envelope("tag", kId, 1), {{"notes", json::Value(huge)}});
  EXPECT_EQ(check_record_size(EntityType::Tag, create).error(), too_large);
  Result<MutationOutcome> refused = write(create, WritePrecondition::absent());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), too_large);
  // Refused before any folder is created, so not even "tags" exists.
  EXPECT_FALSE(root.exists("tags"));

  // Half the cap fits, and the read check shows the written file is also accepted on reading.
  EntityMutation fits = setting(envelope("tag", kId, 1),
                                {{"notes", json::Value(std::string(kMaxRecordFileBytes / 2, 'x'))}});
  EXPECT_TRUE(check_record_size(EntityType::Tag, fits).ok());
  ASSERT_TRUE(write(fits, WritePrecondition::absent()).ok());
  const std::string before = root.read(kTagFile);
  ASSERT_TRUE(read_entity_file(root.path(), kTagFile).ok());

  // The update merges onto the file; the merged record is what must fit.
  EntityMutation grow = setting(envelope("tag", kId, 2),
                                {{"more", json::Value(std::string(kMaxRecordFileBytes / 2, 'y'))}});
  // Each half fits alone, so check_record_size on the mutation passes, but the write merges it
  // onto the file and the merged record of about twice half the cap is refused.
  EXPECT_TRUE(check_record_size(EntityType::Tag, grow).ok());
  Result<MutationOutcome> grown =
      write(grow, WritePrecondition::matches(EntityVersion{1, content_hash(before)}));
  ASSERT_FALSE(grown.ok());
  EXPECT_EQ(grown.error(), too_large);
  EXPECT_EQ(root.read(kTagFile), before);
  expect_no_temp_files("tags");
}

// A target that cannot be taken as this record is CorruptData, which is not retryable, on read and
// on write alike; the folder case only checks the write because there is no file to read.
TEST_F(EntityFilesTest, DamagedTargetsBlockTheWrite) {
  struct Case {
    std::string name;
    std::string bytes;  // empty: a folder stands at the target
    std::string message;
  };
  const std::vector<Case> cases = {
      {"folder", "", "现有实体目标不是可读取的普通文件。"},
      {"other id", tag_text(1, "Work", kOtherId), "实体 Envelope ID 与 Workspace 文件名不匹配。"},
      {"other type", tag_text(1, "Work", kId, "person"), "实体 Envelope 类型与 Workspace 路径不匹配。"},
      {"schema 2", tag_text(1, "Work", kId, "tag", "2"), "实体 schema_version 不是 Workspace Format 1。"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tag_target);
    if (c.bytes.empty()) {
      root.make_dirs(kTagFile);
    } else {
      root.write(kTagFile, c.bytes);
      Result<StoredEntity> read = read_entity_file(fs, root.path(), kTagFile);
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error().message, c.message) << c.name;
      EXPECT_EQ(read.error().code, ErrorCode::CorruptData) << c.name;
    }
    // The precondition is never compared: the damaged target stops the write first.
    Result<MutationOutcome> outcome = write(setting(envelope("tag", kId, 2), {{"name", "Home"}}),
                                            WritePrecondition::matches({1, "ab"}));
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().message, c.message) << c.name;
    EXPECT_EQ(outcome.error().code, ErrorCode::CorruptData) << c.name;
    EXPECT_FALSE(outcome.error().retryable) << c.name;
  }
}

// The profile lives at one fixed path, so its envelope id is not matched against a file name.
TEST_F(EntityFilesTest, TheProfileFileAcceptsAnyEnvelopeId) {
  Result<MutationOutcome> created = write(setting(envelope("profile", kOtherId, 1), {{"name", "Me"}}),
                                          WritePrecondition::absent(), EntityType::Profile);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->path(), root.at("profile/profile.md"));
  Result<StoredEntity> read = read_entity_file(fs, root.path(), "profile/profile.md");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->document.envelope.id, uuid(kOtherId));
}

// A tombstone for the same kind and id turns a create into a conflict without a version, and only
// the pre-existing system folder remains at the root.
TEST_F(EntityFilesTest, ATombstonedIdIsAConflictAndNothingIsWritten) {
  root.write(kTagTombstone, tombstone_text("tag", kId));
  Result<MutationOutcome> outcome =
      write(setting(envelope("tag", kId, 1), {{"name", "Work"}}), WritePrecondition::absent());
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_EQ(*outcome, MutationOutcome::conflict(tag_target, std::nullopt));
  EXPECT_EQ(root.names(""), std::vector<std::string>{"system"});

  // A tombstone of another kind does not concern the tag.
  std::filesystem::remove_all(root.at("system"));
  root.write("system/tombstones/person/" + std::string(kId) + ".json",
             tombstone_text("person", kId));
  Result<MutationOutcome> created =
      write(setting(envelope("tag", kId, 1), {{"name", "Work"}}), WritePrecondition::absent());
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_TRUE(std::holds_alternative<MutationOutcome::Created>(created->value));
}

// The write goes below the root it was handed open, and so does its tombstone check: a
// folder that took the root's path meanwhile, without the tombstone, must not let a deleted
// record be written again.
TEST_F(EntityFilesTest, TheTombstoneCheckLooksBelowTheOpenRoot) {
  // A handle to ws is opened, ws is moved away, and a fresh ws without the tombstone takes its
  // path; a write through the handle must still find the tombstone in the moved folder.
  const std::string ws = root.at("ws");
  std::filesystem::create_directories(ws + "/system/tombstones/tag");
  std::ofstream(ws + "/" + kTagTombstone) << tombstone_text("tag", kId);
  FsResult<FolderHandle> top = real.open_folder(ws, LinkPolicy::NoFollow);
  ASSERT_TRUE(top.ok());
  std::filesystem::rename(ws, root.at("moved"));
  std::filesystem::create_directories(ws + "/system/tombstones/tag");

  Result<MutationOutcome> outcome = write_entity_file(
      fs, *top, EntityType::Tag, setting(envelope("tag", kId, 1), {{"name", "Work"}}),
      WritePrecondition::absent());
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_TRUE(outcome->is_conflict());
  // Neither the moved tree nor the new ws gains a tags folder.
  EXPECT_FALSE(root.exists("moved/tags"));
  EXPECT_FALSE(root.exists("ws/tags"));
}

// Only the record's own tombstone file is read: a stray or damaged file beside it must not
// hold up every write of the kind.
TEST_F(EntityFilesTest, OtherFilesInTheTombstoneFolderDoNotBlockWrites) {
  // Each stray is of a different shape: foreign text, broken JSON under another id, a
  // temporary-looking name, and a folder with a .json name.
  root.write("system/tombstones/tag/notes.txt", "scribble");
  root.write("system/tombstones/tag/" + std::string(kOtherId) + ".json", "{broken");
  root.write("system/tombstones/tag/.x.json.tmp-1", "partial");
  root.make_dirs("system/tombstones/tag/folder.json");
  Result<MutationOutcome> outcome =
      write(setting(envelope("tag", kId, 1), {{"name", "Work"}}), WritePrecondition::absent());
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_TRUE(std::holds_alternative<MutationOutcome::Created>(outcome->value));
}

TEST_F(EntityFilesTest, TheRecordsOwnTombstoneMustBeReadable) {
  // Messages are compared by prefix, because the damaged case appends parser detail after the
  // fixed text.
  const std::string prefix = "无法确认 tag 墓碑状态：";
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;  // prefix of the message
    ErrorCode code;
  };
  // The case names what stands at the record's tombstone path or around it, each meant to leave
  // the tombstone state unknown, so the write cannot go ahead.
  const std::vector<Case> cases = {
      {"damaged", [&] { root.write(kTagTombstone, "{broken"); }, prefix + "墓碑 JSON 损坏：",
       ErrorCode::CorruptData},
      {"of another kind", [&] { root.write(kTagTombstone, tombstone_text("person", kId)); },
       prefix + "墓碑实体类型与 Workspace 路径不匹配。", ErrorCode::CorruptData},
      {"a folder", [&] { root.make_dirs(kTagTombstone); }, prefix + "墓碑实体路径必须是文件。",
       ErrorCode::CorruptData},
      {"unreadable",
       [&] {
         root.write(kTagTombstone, tombstone_text("tag", kId));
         // Only reads of the tombstone itself fail, so the folder checks before it succeed.
         fs.fail_always(FsOp::ReadBeneath, EIO, path_ends_with(kTagTombstone));
       },
       prefix + "无法读取墓碑：Input/output error (os error 5)", ErrorCode::WorkspaceUnavailable},
      {"folder unreadable",
       [&] {
         root.make_dirs("system/tombstones/tag");
         fs.fail_always(FsOp::Lstat, EIO, path_ends_with("system/tombstones/tag"));
       },
       "无法检查墓碑目录：Input/output error (os error 5)", ErrorCode::WorkspaceUnavailable},
      {"a link, even to a valid tombstone inside",
       [&] {
         root.write("system/elsewhere.json", tombstone_text("tag", kId));
         root.make_dirs("system/tombstones/tag");
         // A symlink is refused as not being a file, even though it points at a well-formed tag
         // tombstone.
         std::filesystem::create_symlink(root.at("system/elsewhere.json"), root.at(kTagTombstone));
       },
       prefix + "墓碑实体路径必须是文件。", ErrorCode::CorruptData},
      {"a file in place of the folder", [&] { root.write("system/tombstones", "x"); },
       "墓碑目录状态不可用，未执行实体写入。", ErrorCode::WorkspaceUnavailable},
  };
  for (const Case& c : cases) {
    // Each case starts from no system folder and no faults, so earlier arrangements cannot leak
    // into it.
    std::filesystem::remove_all(root.at("system"));
    fs.clear_faults();
    c.arrange();
    Result<MutationOutcome> outcome =
        write(setting(envelope("tag", kId, 1), {{"name", "Work"}}), WritePrecondition::absent());
    ASSERT_FALSE(outcome.ok()) << c.name;
    // rfind with position 0 finds the text only at the start, so a result of 0 means the message
    // begins with the expected text.
    EXPECT_EQ(outcome.error().message.rfind(c.message, 0), 0u)
        << c.name << ": " << outcome.error().message;
    EXPECT_EQ(outcome.error().code, c.code) << c.name;
    // Retryable exactly when the error is WorkspaceUnavailable, and in every case no tags folder
    // is made.
    EXPECT_EQ(outcome.error().retryable, c.code == ErrorCode::WorkspaceUnavailable) << c.name;
    EXPECT_FALSE(root.exists("tags")) << c.name;
  }
}

// A file that another program creates after this write examined the target is judged as an
// existing file, never replaced.
TEST_F(EntityFilesTest, ACreateDoesNotReplaceAFileThatAppearedMeanwhile) {
  EntityMutation ours = setting(envelope("tag", kId, 1), {{"name", "Work"}});
  // Our exact bytes are computed so that one case can have the other program write identical
  // content.
  const std::string ours_bytes = encode_entity_file(kTagFile, materialize_mutation(ours)).value();
  struct Case {
    std::string theirs;
    bool unchanged;
  };
  for (const Case& c : {Case{tag_text(3, "Theirs"), false}, Case{ours_bytes, true}}) {
    std::filesystem::remove_all(root.at("tags"));
    HookFileSystem hooked(fs);
    // The hook writes their file just before the no-replace rename, once; pending() of 0
    // afterwards shows it ran.
    hooked.on(HookFileSystem::When::Before, FsOp::RenameNoReplace, path_is(tag_target), 1,
              [&] { root.write(kTagFile, c.theirs); });
    Result<MutationOutcome> outcome =
        write(ours, WritePrecondition::absent(), EntityType::Tag, &hooked);
    EXPECT_EQ(hooked.pending(), 0u);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message;
    // Different content is a conflict carrying their revision 3; identical bytes are Unchanged at
    // revision 1. Their file survives either way.
    EntityVersion theirs{c.unchanged ? 1u : 3u, content_hash(c.theirs)};
    EXPECT_EQ(*outcome, c.unchanged ? MutationOutcome::unchanged(tag_target, theirs)
                                    : MutationOutcome::conflict(tag_target, theirs));
    EXPECT_EQ(root.read(kTagFile), c.theirs);
    expect_no_temp_files("tags");
  }
}

// Another program rewrites the file after this write read it and checked the precondition:
// the write answers Conflict (the caller keeps its change) and the other change stays.
TEST_F(EntityFilesTest, AChangeMadeAfterThePreconditionWasCheckedIsNotLost) {
  root.write(kTagFile, tag_text(1, "Work"));
  EntityVersion read_version = version_on_disk(kTagFile, 1);
  const std::string theirs = tag_text(2, "Theirs");
  HookFileSystem hooked(fs);
  // The file is rewritten right after this write read it, so the precondition matched the old
  // bytes but no longer matches the file at the moment of replacement.
  hooked.on(HookFileSystem::When::After, FsOp::ReadBeneath, path_is(tag_target), 1,
            [&] { root.write(kTagFile, theirs); });
  Result<MutationOutcome> outcome =
      write(setting(envelope("tag", kId, 2), {{"name", "Ours"}}),
            WritePrecondition::matches(read_version), EntityType::Tag, &hooked);
  EXPECT_EQ(hooked.pending(), 0u);
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_EQ(*outcome, MutationOutcome::conflict(tag_target, EntityVersion{2, content_hash(theirs)}));
  EXPECT_EQ(root.read(kTagFile), theirs);

  // Removed meanwhile: a conflict without a current version, and nothing is recreated.
  root.write(kTagFile, tag_text(1, "Work"));
  HookFileSystem removing(fs);
  removing.on(HookFileSystem::When::After, FsOp::ReadBeneath, path_is(tag_target), 1,
              [&] { std::filesystem::remove(tag_target); });
  Result<MutationOutcome> gone =
      write(setting(envelope("tag", kId, 2), {{"name", "Ours"}}),
            WritePrecondition::matches(read_version), EntityType::Tag, &removing);
  ASSERT_TRUE(gone.ok()) << gone.error().message;
  EXPECT_EQ(*gone, MutationOutcome::conflict(tag_target, std::nullopt));
  EXPECT_FALSE(root.exists(kTagFile));
}

TEST_F(EntityFilesTest, TheFolderIsFlushedAfterTheRenameAndFailuresLeaveNoTemporaryFile) {
  EntityVersion current = create_tag(1);
  // Until the folder is flushed the rename may not survive a power cut: the write is not
  // done. Its content stays, so the retry finds nothing left to write.
  fs.fail_always(FsOp::SyncDir, EIO, path_is(root.at("tags")));
  const EntityMutation home = setting(envelope("tag", kId, 2), {{"name", "Home"}});
  Result<MutationOutcome> updated = write(home, WritePrecondition::matches(current));
  ASSERT_FALSE(updated.ok());
  EXPECT_EQ(updated.error(),
            CommandError::unavailable("无法提交实体文件：Input/output error (os error 5)"));
  EXPECT_GE(fs.injected(FsOp::SyncDir), 1u);
  EXPECT_EQ(read_entity_document(fs, root.path(), kTagFile)->envelope.revision, 2u);
  expect_no_temp_files("tags");
  // The retry finds the content in place, and is not done until it is flushed: the file,
  // then its folder.
  Result<MutationOutcome> again = write(home, WritePrecondition::matches(current));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), updated.error());
  fs.clear_faults();
  const size_t seen = fs.call_log().size();
  Result<MutationOutcome> retried = write(home, WritePrecondition::matches(current));
  ASSERT_TRUE(retried.ok()) << retried.error().message;
  EXPECT_EQ(*retried, MutationOutcome::unchanged(root.at(kTagFile), version_on_disk(kTagFile, 2)));
  // Once faults are cleared, the last two flushes of the retry must be the file and then its
  // folder, so an Unchanged answer is only given once the earlier write is flushed.
  const std::vector<FsCall> flushes = flushes_since(fs, seen);
  ASSERT_GE(flushes.size(), 2u);
  EXPECT_EQ(std::vector<FsCall>(flushes.end() - 2, flushes.end()),
            (std::vector<FsCall>{{FsOp::SyncFile, root.at(kTagFile)},
                                 {FsOp::SyncDir, root.at("tags")}}));

  current = version_on_disk(kTagFile, 2);
  const std::string before = root.read(kTagFile);
  // ENOSPC at the write stage of the temporary file or of the replacing rename leaves the target's
  // bytes and the folder free of temporary files.
  for (FsOp op : {FsOp::RenameReplace, FsOp::WriteNewFile}) {
    fs.clear_faults();
    fs.fail_always(op, ENOSPC, any_path(), WriteStage::Write);
    Result<MutationOutcome> failed = write(setting(envelope("tag", kId, 3), {{"name", "Away"}}),
                                           WritePrecondition::matches(current));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, ErrorCode::WorkspaceUnavailable);
    EXPECT_TRUE(failed.error().retryable);
    EXPECT_EQ(root.read(kTagFile), before);
    expect_no_temp_files("tags");
  }
}

// Each operation on the update path and on the create path is failed in turn with EIO, and each
// failure must be retryable, carry the OS text, and leave the tags folder as it was.
TEST_F(EntityFilesTest, AnUnreachableFolderFailsRetryablyAndChangesNothing) {
  struct Scenario {
    std::string name;
    bool existing;
    std::vector<FsOp> ops;
  };
  const std::vector<Scenario> scenarios = {
      {"update", true,
       {FsOp::Lstat, FsOp::OpenFolderAt, FsOp::ReadBeneath, FsOp::WriteNewFile,
        FsOp::RenameReplace}},
      {"create", false,
       {FsOp::Lstat, FsOp::OpenFolderAt, FsOp::MakeDir, FsOp::WriteNewFile,
        FsOp::RenameNoReplace}},
  };
  // The unrelated file makes the tombstone folders exist without a tombstone for this id, so the
  // write gets past the tombstone check into the steps under test.
  root.write(kTagTombstone + ".unrelated", "x");  // the tombstone folders exist
  for (const Scenario& s : scenarios) {
    for (FsOp op : s.ops) {
      std::filesystem::remove_all(root.at("tags"));
      fs.clear_faults();
      EntityVersion current{};
      // The tag is created before the fault is armed, so only the write under test meets it.
      if (s.existing) current = create_tag(1);
      const std::vector<std::string> before = root.names("");
      const std::string before_bytes = s.existing ? root.read(kTagFile) : "";
      fs.fail_always(op, EIO, path_contains(root.path()));
      Result<MutationOutcome> outcome =
          write(setting(envelope("tag", kId, 2), {{"name", "Home"}}),
                s.existing ? WritePrecondition::matches(current) : WritePrecondition::absent());
      // The operation is labelled by its numeric enum value.
      std::string label = s.name + " op " + std::to_string(static_cast<int>(op));
      ASSERT_FALSE(outcome.ok()) << label;
      EXPECT_EQ(outcome.error().code, ErrorCode::WorkspaceUnavailable)
          << label << ": " << outcome.error().message;
      EXPECT_TRUE(outcome.error().retryable) << label;
      EXPECT_NE(outcome.error().message.find("Input/output error (os error 5)"),
                std::string::npos)
          << label << ": " << outcome.error().message;
      fs.clear_faults();
      if (s.existing) {
        EXPECT_EQ(root.read(kTagFile), before_bytes) << label;
      } else {
        EXPECT_FALSE(root.exists(kTagFile)) << label;
      }
      // After a failed create the tags folder may or may not exist; when it does, it must hold no
      // temporary file.
      if (root.exists("tags")) expect_no_temp_files("tags");
    }
  }
}

}  // namespace
}  // namespace quillory
