/*
 * Exercises the archive commands on a WriteTest workspace that holds one person, checking both the
 * answers and the files left on disk. Helpers list the attachments folder, write raw files, build
 * uploads of a given size and queue a file archive's delete by refusing writes around it. Faults
 * injected through fs make folder flushes fail, to show that a file's removal waits in the pending
 * queue until retry_queued_writes finishes it. The last tests check which attachment paths are
 * touched and how the dispatcher decodes an upload's argument text.
 */
#include "features/archives/archive_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dispatch/dispatcher.h"
#include "features/archives/archives_rows.h"
#include "features/archives/attachment_files.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using service_test::kAda;
using testing::stored_record;

constexpr std::string_view kNote = "886313e1-3b8a-4372-9b90-0c9aee199e5d";
constexpr std::string_view kFile = "16fd2706-8baf-433b-82eb-8c7fada847da";
constexpr std::string_view kTwin = "6ba7b810-9dad-41d1-80b4-00c04fd430c8";
// A canonical attachment path is "attachments/" followed by a lower-case hyphenated UUID. The path
// test below shows that upper-case and unhyphenated forms are refused.
constexpr std::string_view kBlob = "attachments/5a8b7c6d-1e2f-4a3b-8c4d-5e6f7a8b9c0d";

int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }
std::string s(std::string_view text) { return std::string(text); }

class ArchiveCommandsTest : public records_test::WriteTest {
 protected:
  void SetUp() override {
    ws.put(EntityType::Person, kAda, "Ada");
    WriteTest::SetUp();
  }
  std::filesystem::path root() const { return std::filesystem::path(ws.path()); }
  // An absent attachments folder counts as holding no files.
  std::vector<std::string> attachment_files() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(root() / "attachments")) return names;
    for (const auto& entry : std::filesystem::directory_iterator(root() / "attachments")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Writes raw bytes and creates parent folders first. Tests use it both to plant attachments and
  // to block a folder with a plain file.
  void put_file(std::string_view relative, std::string_view bytes) const {
    std::filesystem::create_directories((root() / relative).parent_path());
    std::ofstream(root() / relative, std::ios::binary) << bytes;
  }
  // A file archive whose delete waits in the queue, its file still there; answers the
  // queued delete's id. The folder accepts writes again afterwards.
  std::string queue_file_archive_delete() {
    put_file(kBlob, "bytes");
    ws.put(stored_record("archive", kFile, R"({"title":"a","stored_path":")" + std::string(kBlob) + R"("})"));
    // With writes refused, the delete cannot reach the folder and is queued instead. Writes are
    // accepted again at once, so later replays can succeed.
    refuse_writes();
    auto deleted = delete_archive(number(kFile), state);
    accept_writes();
    EXPECT_TRUE(deleted.ok() && deleted->persistence == Persistence::PendingWorkspace &&
                deleted->operation_id);
    EXPECT_TRUE(std::filesystem::exists(root() / kBlob));
    // Answers an empty id when the delete failed, so callers' ASSERT on emptiness stops the test.
    return deleted.ok() && deleted->operation_id ? *deleted->operation_id : std::string();
  }
  // Every byte of the payload is 7. There is no title, mime type or notes, so the file's name
  // stands in as the title.
  UploadArchivePayload upload(size_t size) const {
    UploadArchivePayload payload;
    payload.person_id = number(kAda);
    payload.file_name = "a.bin";
    payload.bytes.assign(size, 7);
    return payload;
  }
};

template <class T>
std::string error_of(const Result<T>& result) {
  // "<ok>" is a marker, so a comparison against an expected error message fails visibly when the
  // call succeeds.
  return result.ok() ? std::string("<ok>") : result.error().message;
}

TEST_F(ArchiveCommandsTest, MissingRecordsAnswerTheirSentences) {
  EXPECT_EQ(error_of(get_archive(7, state)), "档案不存在。");
  EXPECT_EQ(error_of(preview_archive(7, state)), "档案不存在。");
  EXPECT_EQ(error_of(parse_archive(7, state)), "档案不存在。");
  EXPECT_EQ(error_of(delete_archive(7, state)), "档案不存在或已被删除。");
  // The aggregate fields are person_id, title, content_text and notes; person id 7 matches nobody.
  EXPECT_EQ(error_of(create_text_archive({7, "t", "c", std::nullopt}, state)), "人物不存在。");
  UploadArchivePayload nobody = upload(3);
  nobody.person_id = 7;
  EXPECT_EQ(error_of(create_upload_archive(nobody, state)), "人物不存在。");
  // The refused upload stored no file and queued no write.
  EXPECT_TRUE(attachment_files().empty());
  EXPECT_TRUE(pending_rows().empty());
}

TEST_F(ArchiveCommandsTest, UploadSizeIsCheckedBeforeAnythingIsWritten) {
  // Both sides of the limit are tried: zero bytes and one byte over the maximum. Each must be a
  // validation error that is not retryable.
  for (size_t size : {size_t{0}, kMaxAttachmentBytes + 1}) {
    auto refused = create_upload_archive(upload(size), state);
    ASSERT_FALSE(refused.ok()) << size;
    EXPECT_EQ(refused.error().message, "附件必须大于 0 字节且不超过 25 MiB。");
    EXPECT_EQ(refused.error().code, ErrorCode::Validation);
    EXPECT_FALSE(refused.error().retryable);
  }
  EXPECT_TRUE(attachment_files().empty());
  // The archives folder was never created, so the refusal came before any record write.
  EXPECT_FALSE(std::filesystem::exists(root() / "archives"));

  auto largest = create_upload_archive(upload(kMaxAttachmentBytes), state);
  ASSERT_TRUE(largest.ok()) << largest.error().message;
  EXPECT_EQ(largest->data->size_bytes, static_cast<int64_t>(kMaxAttachmentBytes));
  EXPECT_EQ(attachment_files().size(), 1u);
}

TEST_F(ArchiveCommandsTest, UploadStoresTheFileAndTheRecordNamesIt) {
  UploadArchivePayload payload = upload(0);
  payload.bytes = {'a', 'b', 'c'};
  // An empty mime type must show as null in the view.
  payload.mime_type = "";
  auto created = create_upload_archive(payload, state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  const ArchiveDto& dto = *created->data;
  EXPECT_EQ(dto.title, "a.bin");  // no title: the file's name
  EXPECT_EQ(dto.archive_type, "file");
  EXPECT_EQ(dto.person_name, "Ada");
  EXPECT_EQ(dto.parse_status, "pending");
  EXPECT_EQ(dto.mime_type, std::nullopt);
  ASSERT_TRUE(dto.stored_path.has_value());
  ASSERT_TRUE(attachment_of_path(*dto.stored_path).has_value());
  std::ifstream file(root() / *dto.stored_path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "abc");

  auto preview = preview_archive(dto.id, state);
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(preview->preview_type, "file");
  EXPECT_EQ(preview->content, std::nullopt);
  EXPECT_EQ(preview->file_url, dto.stored_path);
}

// A record write that fails (and is not queued) leaves no file behind.
TEST_F(ArchiveCommandsTest, AFailedRecordWriteRemovesTheFileItSaved) {
  // A plain file named "archives" takes the records folder's place, so the record write fails
  // without being queued.
  put_file("archives", "not a folder");
  auto failed = create_upload_archive(upload(5), state);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(attachment_files().empty());
  EXPECT_TRUE(pending_rows().empty());
}

TEST_F(ArchiveCommandsTest, ParsingCutsTheSummaryOnACharacterBoundary) {
  std::string forty;
  // Forty characters of three UTF-8 bytes each; the summary keeps 33 whole characters, 99 bytes,
  // then "...".
  for (int i = 0; i < 40; ++i) forty += "档";
  auto text = create_text_archive({number(kAda), "t", forty, std::string()}, state);
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text->data->notes, std::nullopt);  // stored "", shown as null
  auto parsed = parse_archive(text->data->id, state);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  std::string kept;
  for (int i = 0; i < 33; ++i) kept += "档";
  EXPECT_EQ(parsed->data->parsed_summary, kept + "...");
  EXPECT_EQ(parsed->data->parse_status, "parsed");
  // Parsing stamps parsed_at and updated_at with the same instant.
  EXPECT_EQ(parsed->data->parsed_at, parsed->data->updated_at);

  auto file = create_upload_archive(upload(4), state);
  ASSERT_TRUE(file.ok());
  auto parsed_file = parse_archive(file->data->id, state);
  ASSERT_TRUE(parsed_file.ok());
  // A file archive has no content_text, so parsing leaves its summary null.
  EXPECT_EQ(parsed_file->data->parsed_summary, std::nullopt);
}

TEST_F(ArchiveCommandsTest, ListFiltersByPersonAndTextAndPages) {
  ws.put(stored_record("archive", kNote,
                       R"({"title":"Contract","notes":"x","person_id":"0F8FAD5B-D9CB-469F-A165-70867728950E"})"));
  // This person_id does not resolve, and the title starts with a space, which the raw q match
  // needs.
  ws.put(stored_record("archive", kFile, R"({"title":" lead","person_id":"nope"})"));
  struct Case {
    std::string query;
    std::vector<std::string_view> ids;
    int64_t total;
  };
  // Unfiltered order is kFile then kNote. A person_id of 0 matches the unresolvable reference. The
  // q filter ignores case but keeps spaces, so " c" matches neither title. A limit of 0 or an
  // offset of 2 leaves no items, yet total still counts both.
  const Case cases[] = {
      {"{}", {kFile, kNote}, 2},
      {R"({"person_id":)" + std::to_string(number(kAda)) + "}", {kNote}, 1},
      {R"({"person_id":0})", {kFile}, 1},
      {R"({"q":"contract"})", {kNote}, 1},
      {R"({"q":" l"})", {kFile}, 1},
      {R"({"q":" c"})", {}, 0},
      {R"({"limit":0})", {}, 2},
      {R"({"offset":2})", {}, 2},
  };
  for (const Case& c : cases) {
    ArchiveQuery query;
    // read_json answers an error only when the query text does not decode.
    ASSERT_FALSE(read_json(testing::parsed(c.query), query).has_value()) << c.query;
    auto page = list_archives(query, state);
    ASSERT_TRUE(page.ok()) << c.query;
    std::vector<int64_t> got;
    for (const ArchiveDto& dto : page->items) got.push_back(dto.id);
    std::vector<int64_t> want;
    for (std::string_view id : c.ids) want.push_back(number(id));
    EXPECT_EQ(got, want) << c.query;
    EXPECT_EQ(page->total, c.total) << c.query;
  }
}

TEST_F(ArchiveCommandsTest, DeletingRemovesTheFileOnlyWhenNoOtherArchiveNamesIt) {
  put_file(kBlob, "shared");
  ws.put(stored_record("archive", kFile, R"({"title":"a","stored_path":")" + s(kBlob) + R"("})"));
  ws.put(stored_record("archive", kTwin, R"({"title":"b","stored_path":")" + s(kBlob) + R"("})"));
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(delete_archive(number(kFile), state).ok());
  // Kept at the first try, and said so, as a replay says it.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "附件仍被其他档案引用，未删除：" + s(kBlob) + "\n");
  EXPECT_TRUE(std::filesystem::exists(root() / kBlob));  // the twin still names it
  EXPECT_TRUE(pending_rows().empty());
  // The twin was the last archive naming the file, so deleting it removes the file.
  ASSERT_TRUE(delete_archive(number(kTwin), state).ok());
  EXPECT_FALSE(std::filesystem::exists(root() / kBlob));
  // A second delete of the same archive answers the already-deleted sentence.
  EXPECT_EQ(error_of(delete_archive(number(kTwin), state)), "档案不存在或已被删除。");
}

// The file's removal is kept in the delete's own queue row, not beside it in memory: the
// replay that writes the tombstone removes the file, whoever replays it.
TEST_F(ArchiveCommandsTest, AQueuedDeleteRemovesTheFileWhenReplayed) {
  const std::string delete_id = queue_file_archive_delete();
  ASSERT_FALSE(delete_id.empty());
  std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 1u);
  Result<QueuedWorkspaceOperation> queued = decode_pending_operation(rows[0]);
  ASSERT_TRUE(queued.ok()) << queued.error().message;
  // The queued row decodes as a tombstone write that carries the attachment's Uuid to remove.
  EXPECT_EQ(std::get<WriteTombstoneOperation>(*queued).remove_attachment,
            attachment_of_path(kBlob));
  // A replay commits the queued delete and removes the file with it.
  auto report = state.workspace().retry_queued_writes();
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->committed, std::vector<std::string>{delete_id});
  EXPECT_FALSE(std::filesystem::exists(root() / kBlob));
}

// The record is deleted for good before its file goes. A removal whose folder cannot be
// flushed (the file could come back after a power cut) is not dropped: it waits in the
// queue, the answer says so with the pending-write warning, and the retry is done with it
// only once the folder is flushed.
TEST_F(ArchiveCommandsTest, AFileWhoseRemovalIsNotFlushedWaitsInTheQueue) {
  put_file(kBlob, "private");
  ws.put(stored_record("archive", kFile, R"({"title":"a","stored_path":")" + s(kBlob) + R"("})"));
  // Every flush of the attachments folder fails with EIO until clear_faults is called.
  fs->fail_always(FsOp::SyncDir, EIO, path_is(ws.at("attachments")));
  auto deleted = delete_archive(number(kFile), state);
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_EQ(deleted->persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(deleted->warnings.size(), 1u);
  EXPECT_EQ(deleted->warnings[0].code, "workspace_write_pending");
  EXPECT_EQ(deleted->warnings[0].message, "已保存在本机，将在 Workspace 恢复可写后自动重试。");
  std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 1u);
  const std::string removal = rows[0].operation_id;
  EXPECT_EQ(deleted->operation_id, removal);
  // The delete's own row: the tombstone, already in the folder, with the file.
  EXPECT_EQ(rows[0].entity_type, "archive");
  EXPECT_EQ(rows[0].entity_id, kFile);
  EXPECT_TRUE(std::filesystem::exists(root() / "system/tombstones/archive" / (s(kFile) + ".json")));
  // The tombstone is already written, so reads see the archive as missing while its file's removal
  // still waits.
  EXPECT_EQ(error_of(get_archive(number(kFile), state)), "档案不存在。");

  auto report = state.workspace().retry_queued_writes();
  ASSERT_TRUE(report.ok()) << report.error().message;
  // With the flush still failing, the retry keeps the removal pending instead of dropping it.
  EXPECT_EQ(report->still_pending, std::vector<std::string>{removal});
  EXPECT_EQ(pending_rows().size(), 1u);

  fs->clear_faults();
  // Once flushes work again, the retry commits the row and the file is gone.
  report = state.workspace().retry_queued_writes();
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_EQ(report->committed, std::vector<std::string>{removal});
  EXPECT_TRUE(pending_rows().empty());
  EXPECT_FALSE(std::filesystem::exists(root() / kBlob));
}

// The same for the file of a delete that waited in the queue: once the replay brought the
// tombstone to the folder, a removal that is not flushed keeps the delete's row queued.
TEST_F(ArchiveCommandsTest, AReplayedDeletesFileWhoseRemovalIsNotFlushedWaitsInTheQueue) {
  const std::string delete_id = queue_file_archive_delete();
  fs->fail_always(FsOp::SyncDir, EIO, path_is(ws.at("attachments")));
  auto report = state.workspace().retry_queued_writes();
  ASSERT_TRUE(report.ok()) << report.error().message;
  // The replay wrote the tombstone but could not flush the file's removal, so nothing is committed
  // yet.
  EXPECT_TRUE(report->committed.empty());
  EXPECT_EQ(report->still_pending, std::vector<std::string>{delete_id});
  std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].operation_id, delete_id);
  EXPECT_TRUE(std::filesystem::exists(root() / "system/tombstones/archive" / (s(kFile) + ".json")));

  fs->clear_faults();
  report = state.workspace().retry_queued_writes();
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_EQ(report->committed, std::vector<std::string>{delete_id});
  EXPECT_FALSE(std::filesystem::exists(root() / kBlob));
  EXPECT_TRUE(pending_rows().empty());
}

TEST_F(ArchiveCommandsTest, OnlyCanonicalAttachmentPathsAreTouched) {
  put_file("attachments/other", "x");
  put_file("secret.txt", "y");
  // The paths are a non-UUID name, a traversal, an absolute path, an upper-case UUID, an
  // unhyphenated UUID and a file outside the folder. None is a canonical attachment path, and
  // removing any of them answers ok and touches nothing.
  for (std::string_view path : {"attachments/other", "attachments/../secret.txt", "/etc/passwd",
                                "attachments/5A8B7C6D-1E2F-4A3B-8C4D-5E6F7A8B9C0D",
                                "attachments/5a8b7c6d1e2f4a3b8c4d5e6f7a8b9c0d", "secret.txt"}) {
    EXPECT_FALSE(attachment_of_path(path).has_value()) << path;
    EXPECT_TRUE(remove_attachment(state, path).ok()) << path;
  }
  EXPECT_TRUE(std::filesystem::exists(root() / "attachments/other"));
  EXPECT_TRUE(std::filesystem::exists(root() / "secret.txt"));
  // A link in the file's place is neither read nor followed by a removal.
  std::filesystem::create_symlink(root() / "secret.txt", root() / kBlob);
  ws.put(stored_record("archive", kFile, R"({"title":"a","stored_path":")" + s(kBlob) + R"("})"));
  const Uuid name = attachment_of_path(kBlob).value();
  // Reading through a link in an attachment's place answers the missing-attachment sentence.
  EXPECT_EQ(error_of(read_attachment(state, name)), "附件不存在。");
  EXPECT_TRUE(remove_attachment(state, kBlob).ok());
  EXPECT_TRUE(std::filesystem::exists(root() / "secret.txt"));
}

// The dispatcher hands an upload's arguments over as text; they decode as the parsed value
// does, errors included.
TEST_F(ArchiveCommandsTest, TheUploadRowReadsItsArgumentText) {
  const CommandTable rows(archives_rows());
  const std::string person = std::to_string(number(kAda));
  // The cases are bytes as an array, an empty array, a value of 256, bytes as a string, a
  // wrong-typed file_name, a missing file_name, a full and a short positional array, a payload
  // that is not an object, and no payload at all.
  for (std::string text : {
           R"({"payload":{"person_id":)" + person + R"(,"file_name":"f","bytes":[1,2,3]}})",
           R"({"payload":{"person_id":)" + person + R"(,"file_name":"f","bytes":[]}})",
           R"({"payload":{"person_id":)" + person + R"(,"file_name":"f","bytes":[1,256]}})",
           R"({"payload":{"person_id":)" + person + R"(,"file_name":"f","bytes":"AQID"}})",
           R"({"payload":{"person_id":)" + person + R"(,"file_name":["x"],"bytes":[1]}})",
           R"({"payload":{"person_id":)" + person + R"(,"bytes":[1]}})",
           R"({"payload":[)" + person + R"(,null,null,"f",null,[9],1]})",
           R"({"payload":[)" + person + R"(,null,null,"f"]})",
           std::string(R"({"payload":7})"),
           std::string(R"({"other":1})"),
       }) {
    const auto by_text = run_command(rows, "create_upload_archive", ArgumentsText{text}, &state);
    ASSERT_TRUE(by_text.has_value());
    // When the run from text does not resolve, the same command run on the parsed value must
    // answer the same JSON.
    if (!by_text->is_resolved()) {
      const auto by_value =
          run_command(rows, "create_upload_archive", testing::parsed(text), &state);
      EXPECT_EQ(by_text->json, by_value->json) << text;
    }
  }
}

}  // namespace
}  // namespace quillory
