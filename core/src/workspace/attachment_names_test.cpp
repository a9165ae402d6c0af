#include "workspace/attachment_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cache/test_support.h"
#include "codec/entity_codec.h"
#include "storage/fault_file_system.h"
#include "workspace/service_test_support.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;
using storage_test::ScratchRoot;

constexpr std::string_view kFile = kTag;
const std::string kFilePath = "attachments/" + std::string(kFile);
const std::string kKeptLine = "附件仍被其他档案引用，未删除：" + kFilePath;

// A workspace whose archive A (kAcme) names the file, connected through a service whose
// file system can refuse calls; B (kBob) is the other archive.
struct Connected {
  Connected() {
    ws.put(archive_record(kAcme, kFilePath));
    ws.write(kFilePath, "private bytes");
  }
  void connect() {
    Result<ConnectedWorkspace> connected =
        service.connect_workspace(ws.path(), cache_file());
    ASSERT_TRUE(connected.ok()) << connected.error().message;
  }
  std::vector<PendingOperationRow> rows() {
    auto listed = service.list_pending_operations();
    EXPECT_TRUE(listed.ok());
    return listed.ok() ? std::move(listed).value() : std::vector<PendingOperationRow>{};
  }
  std::string cache_file() const { return data.at("cache/workspace-cache.sqlite3"); }
  // Archive B's file with its text changed by `edit`.
  void put_b_edited(const std::function<void(std::string&)>& edit) {
    const std::string relative = record_path(EntityType::Archive, kBob);
    auto bytes = encode_entity_file(relative, archive_record(kBob, kFilePath));
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    std::string text = *bytes;
    const std::string before = text;
    edit(text);
    ASSERT_NE(text, before);
    ws.write(relative, text);
  }

  TestWorkspace ws;
  ScratchRoot data;
  std::shared_ptr<RealFileSystem> real = std::make_shared<RealFileSystem>();
  std::shared_ptr<FaultFileSystem> fs = std::make_shared<FaultFileSystem>(*real);
  WorkspaceService service{fs, WorkspaceServiceOptions{.watch = false}};
};

void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The file goes only when no archive may name it: one the folder holds, one a read sees, or
// one that cannot be read or whose life cannot be told (then the removal waits in the queue
// with the delete, its tombstone in). A file an archive names is kept with a line, at the
// first try as at a replay.
TEST(AttachmentCheckTest, AFileIsRemovedOnlyWhenNoArchiveMayNameIt) {
  enum class Outcome { Removed, Kept, Waits };
  struct Case {
    std::string name;
    std::function<void(Connected&)> arrange;
    Outcome outcome;
    // Waits: the file the replay keeps once the faults are gone (an archive that names it);
    // none when the case has no fault to clear.
    std::optional<bool> kept_once_told = std::nullopt;
    // The removal of the file alone (A, which names it, lives on): for a folder that the
    // tombstone a delete writes could not go through either.
    bool file_alone = false;
  };
  const Case cases[] = {
      {"named by none", [](Connected&) {}, Outcome::Removed},
      {"named by a readable archive",
       [](Connected& t) { t.ws.put(archive_record(kBob, kFilePath)); }, Outcome::Kept},
      {"named by an archive of a later schema",
       [](Connected& t) {
         t.put_b_edited([](std::string& text) {
           replace_once(text, "\"schema_version\": 1", "\"schema_version\": 2");
         });
       },
       Outcome::Waits},
      {"named by an archive with a stray comma",
       [](Connected& t) {
         t.put_b_edited([](std::string& text) { replace_once(text, "{", "{,"); });
       },
       Outcome::Waits},
      {"named by an archive without a revision",
       [](Connected& t) {
         t.put_b_edited([](std::string& text) { replace_once(text, "\"revision\": 1,", ""); });
       },
       Outcome::Waits},
      {"named by an archive in the folder whose queued delete conflicts",
       [](Connected& t) {
         t.ws.put(archive_record(kBob, kFilePath));
         auto b_delete = std::get<WriteTombstoneOperation>(delete_archive_with_file(kBob, kFile));
         // It expects a tombstone that is not there: its replay meets a conflict and holds it.
         b_delete.precondition = WritePrecondition::matches(EntityVersion{1, "0"});
         {
           auto cache = open_cache_file(t.cache_file());
           ASSERT_TRUE(cache.ok());
           cache_test::insert_raw_row(*cache, kWorkspaceA, "b-delete", kBob,
                                      "2000-01-01T00:00:00+00:00",
                                      write_queued_operation_json(b_delete));
           cache_test::exec(*cache, "UPDATE pending_operations SET entity_type = 'archive'");
         }
         Result<RetryReport> replay = t.service.retry_queued_writes();
         ASSERT_TRUE(replay.ok()) << replay.error().message;
         EXPECT_EQ(replay->held, std::vector<std::string>{"b-delete"});
         EXPECT_TRUE(t.ws.exists(record_path(EntityType::Archive, kBob)));
       },
       Outcome::Kept},
      {"archives folder unreadable",
       [](Connected& t) {
         t.fs->fail_always(FsOp::ListBeneath, EACCES, path_is(t.ws.at("archives")));
       },
       Outcome::Waits, false},
      {"archive file unreadable",
       [](Connected& t) {
         t.ws.put(archive_record(kBob, kFilePath));
         t.fs->fail_always(FsOp::ReadBeneath, EIO,
                           path_ends_with(record_path(EntityType::Archive, kBob)));
       },
       Outcome::Waits, true},
      {"tombstone folder unreadable",
       [](Connected& t) {
         t.ws.put_tombstone("person", kAda);
         t.fs->fail_always(FsOp::ListBeneath, EACCES, path_is(t.ws.at("system/tombstones")));
       },
       Outcome::Waits, false},
      {"archive tombstones unreadable",
       [](Connected& t) {
         t.ws.put_tombstone("archive", kAda);
         t.fs->fail_always(FsOp::ListBeneath, EACCES,
                           path_is(t.ws.at("system/tombstones/archive")));
       },
       Outcome::Waits, false},
      {"an archive tombstone unreadable",
       [](Connected& t) {
         t.ws.put_tombstone("archive", kAda);
         t.fs->fail_always(FsOp::ReadBeneath, EIO,
                           path_ends_with("tombstones/archive/" + std::string(kAda) + ".json"));
       },
       Outcome::Waits, false},
      {"tombstone root not a folder",
       [](Connected& t) { t.ws.write("system/tombstones", "not a folder"); }, Outcome::Waits,
       std::nullopt, true},
      {"archive tombstone folder a link",
       [](Connected& t) {
         t.ws.make_dirs("system/tombstones");
         t.ws.make_dirs("elsewhere");
         std::filesystem::create_directory_symlink(t.ws.at("elsewhere"),
                                                   t.ws.at("system/tombstones/archive"));
       },
       Outcome::Waits, std::nullopt, true},
      {"a queued archive row unreadable",
       [](Connected& t) {
         auto cache = open_cache_file(t.cache_file());
         ASSERT_TRUE(cache.ok());
         cache_test::insert_raw_row(*cache, kWorkspaceA, "later", kBob,
                                    "2000-01-01T00:00:00+00:00",
                                    R"({"operation":"write_archive_v2"})");
         cache_test::exec(*cache, "UPDATE pending_operations SET entity_type = 'archive'");
       },
       Outcome::Waits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connected t;
    t.connect();
    c.arrange(t);
    if (::testing::Test::HasFatalFailure()) return;
    const size_t rows_before = t.rows().size();

    Result<WorkspaceWriteResult> deleted = t.service.apply_workspace_mutation(
        c.file_alone ? QueuedWorkspaceOperation(RemoveAttachmentOperation{uuid(kFile)})
                     : delete_archive_with_file(kAcme, kFile));
    ASSERT_TRUE(deleted.ok()) << deleted.error().message;
    if (!c.file_alone) {
      EXPECT_TRUE(t.ws.exists("system/tombstones/archive/" + std::string(kAcme) + ".json"));
    }
    EXPECT_EQ(t.ws.exists(kFilePath), c.outcome != Outcome::Removed);
    EXPECT_EQ(deleted->is_queued(), c.outcome == Outcome::Waits);
    EXPECT_EQ(deleted->warnings, c.outcome == Outcome::Kept ? std::vector<std::string>{kKeptLine}
                                                            : std::vector<std::string>{});
    // The delete's row waits until the check can tell; otherwise it is done.
    EXPECT_EQ(t.rows().size(), rows_before + (c.outcome == Outcome::Waits ? 1 : 0));

    // Once the folder can be read again, the replay tells: it removes the file, or keeps
    // it with the line.
    if (c.kept_once_told) {
      t.fs->clear_faults();
      Result<RetryReport> replay = t.service.retry_queued_writes();
      ASSERT_TRUE(replay.ok()) << replay.error().message;
      EXPECT_EQ(t.ws.exists(kFilePath), *c.kept_once_told);
      EXPECT_EQ(replay->warnings, *c.kept_once_told ? std::vector<std::string>{kKeptLine}
                                                    : std::vector<std::string>{});
      EXPECT_EQ(t.rows().size(), rows_before);
    }
  }
}

}  // namespace
}  // namespace quillory
