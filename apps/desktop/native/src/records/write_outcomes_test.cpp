/*
 * Checks how write outcomes become command answers, first on hand-built service answers and then
 * through a connected workspace. Small helpers build applied, queued and held service answers and
 * run them through attach_pending_warning, so the pure tests need no service. JSON goldens pin the
 * wire form of MutationResult, key order included, and a table of batch cases pins how
 * summarize_batch_pending counts and orders its warnings. WriteOutcomesServiceTest runs on
 * WriteTest's scratch workspace, where refuse_writes makes the folder refuse new files so a write
 * lands in the pending queue and can be inspected before accept_writes and a retry deliver it.
 */
#include "records/write_outcomes.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "records/numeric_id.h"
#include "records/record_delete.h"
#include "records/write_test_support.h"
#include "shapes/briefs.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using records_test::kDevice;
using service_test::kAda;
using service_test::kBob;
using service_test::record;
using workspace_test::envelope;
using workspace_test::setting;

// Used only as text that must come back unchanged as the answer's operation_id.
constexpr const char* kQueuedId = "5b7e9a2c-3f41-4d8e-9c0a-1e2f3a4b5c6d";

WorkspaceWriteResult applied() {
  // attach_pending_warning never reads the outcome inside Applied; the empty braces give no
  // warning lines, so nothing is printed.
  return WorkspaceWriteResult{WorkspaceWriteResult::Applied{MutationOutcome::created("p", {})}, {}};
}
WorkspaceWriteResult queued(std::string id) {
  return WorkspaceWriteResult{WorkspaceWriteResult::Queued{std::move(id)}, {}};
}
WriteMeta pending_meta(std::string id) { return attach_pending_warning(queued(std::move(id))); }
WriteMeta held_meta(std::string id) {
  // The true second member of Queued is the flag that picks the held warning over the pending one.
  return attach_pending_warning(
      WorkspaceWriteResult{WorkspaceWriteResult::Queued{std::move(id), true}, {}});
}

// The data of a batch answer, written as the batch command writes its counts.
struct Counts {
  // The only field written, so a batch answer's data reads {"requested":N}.
  int64_t requested = 0;
};
// Gives the batch data a JSON form, so whole batch answers can be compared as text.
void write_json(const Counts& counts, std::string& out) {
  out += "{\"requested\":" + std::to_string(counts.requested) + "}";
}

TEST(WriteOutcomesTest, AppliedAndQueuedWriteMetas) {
  // An applied write must equal a default WriteMeta exactly: committed, no operation id, no
  // warnings.
  EXPECT_EQ(attach_pending_warning(applied()), WriteMeta{});
  const WriteMeta meta = pending_meta(kQueuedId);
  EXPECT_EQ(meta.persistence, Persistence::PendingWorkspace);
  EXPECT_EQ(meta.operation_id, kQueuedId);
  ASSERT_EQ(meta.warnings.size(), 1u);
  EXPECT_EQ(meta.warnings[0].code, "workspace_write_pending");
  EXPECT_EQ(meta.warnings[0].message, "已保存在本机，将在 Workspace 恢复可写后自动重试。");
  // Pins the byte length of the pending message, so any edit to its text fails here as well as in
  // the comparison above.
  EXPECT_EQ(kPendingWriteMessage.size(), 68u);
}

// A write queued behind a held write of its record says so, in a warning of its own.
TEST(WriteOutcomesTest, AWriteBehindAHeldWriteHasAWarningOfItsOwn) {
  const WriteMeta meta = held_meta(kQueuedId);
  EXPECT_EQ(meta.persistence, Persistence::PendingWorkspace);
  EXPECT_EQ(meta.operation_id, kQueuedId);
  EXPECT_EQ(meta.warnings, (std::vector<MutationWarning>{
                               {"workspace_write_held",
                                "已保存在本机，排在此记录一项被搁置的写入之后；请在设置中处理那项写入。"}}));
  // Held and plain pending metas are told apart by warning code alone.
  EXPECT_TRUE(waits_behind_held(meta));
  EXPECT_FALSE(waits_behind_held(pending_meta(kQueuedId)));
}

TEST(WriteOutcomesTest, MutationResultTexts) {
  const PersonBrief ada{7, "Ada", std::nullopt};
  // In the committed golden the operation_id key is left out entirely, while warnings is still
  // written, as an empty array.
  EXPECT_EQ(to_json_text(mutation_result<PersonBrief>(ada, attach_pending_warning(applied()))),
            R"({"data":{"id":7,"name":"Ada","avatar":null},"persistence":"committed","warnings":[]})");
  // The pending golden puts operation_id between persistence and warnings.
  EXPECT_EQ(to_json_text(mutation_result<PersonBrief>(ada, pending_meta(kQueuedId))),
            std::string(R"({"data":{"id":7,"name":"Ada","avatar":null},)") +
                R"("persistence":"pending_workspace","operation_id":")" + kQueuedId +
                R"(","warnings":[{"code":"workspace_write_pending",)" +
                R"("message":"已保存在本机，将在 Workspace 恢复可写后自动重试。"}]})");
  // NoData with no value writes data as null.
  EXPECT_EQ(to_json_text(mutation_result<NoData>(std::nullopt, WriteMeta{})),
            R"({"data":null,"persistence":"committed","warnings":[]})");
}

// The count says how many writes wait for the folder; a write queued behind a held write of
// its record waits for the person instead, so it is told by the held warning alone.
TEST(WriteOutcomesTest, BatchSummaryCountsTheWritesThatWaitForTheFolder) {
  // The label is printed with a failing expectation, to name the case.
  struct Case {
    const char* label;
    std::vector<WriteMeta> metas;
    std::string expected;
  };
  const std::string pending = R"({"data":{"requested":3},"persistence":"pending_workspace",)";
  const std::string held_warning =
      R"({"code":"workspace_write_held","message":")" + std::string(kHeldWriteMessage) + R"("})";
  const auto count_warning = [](int n) {
    return R"({"code":"workspace_write_pending","message":"已在本机保存 )" + std::to_string(n) +
           R"( 项操作，将在 Workspace 恢复可写后自动重试。"})";
  };
  // Worked case, mixed with a held one first: the first meta is held, so behind_held is set and
  // operation_id is first; the second and fourth are pending, so waiting_for_folder is 2; the held
  // warning always comes before the count warning, whatever order the metas are in.
  const Case cases[] = {
      {"nothing written", {}, R"({"data":{"requested":3},"persistence":"committed","warnings":[]})"},
      {"all committed",
       {WriteMeta{}, WriteMeta{}},
       R"({"data":{"requested":3},"persistence":"committed","warnings":[]})"},
      {"one waits for the folder",
       {WriteMeta{}, pending_meta("first"), WriteMeta{}},
       pending + R"("operation_id":"first","warnings":[)" + count_warning(1) + "]}"},
      {"only folder-waiting",
       {pending_meta("first"), WriteMeta{}, pending_meta("second"), pending_meta("third")},
       pending + R"("operation_id":"first","warnings":[)" + count_warning(3) + "]}"},
      {"only behind held",
       {WriteMeta{}, held_meta("first"), held_meta("second")},
       pending + R"("operation_id":"first","warnings":[)" + held_warning + "]}"},
      {"mixed, a held one first",
       {held_meta("first"), pending_meta("second"), WriteMeta{}, pending_meta("third")},
       pending + R"("operation_id":"first","warnings":[)" + held_warning + "," + count_warning(2) +
           "]}"},
      {"mixed, a folder-waiting one first",
       {pending_meta("first"), held_meta("second")},
       pending + R"("operation_id":"first","warnings":[)" + held_warning + "," + count_warning(1) +
           "]}"},
  };
  // Every case summarizes Counts{3}, so data is the same throughout and only persistence, id and
  // warnings differ.
  for (const Case& c : cases) {
    EXPECT_EQ(to_json_text(summarize_batch_pending(Counts{3}, c.metas)), c.expected) << c.label;
  }
}

TEST(WriteOutcomesTest, WriterIsTheDeviceOrAFreshId) {
  AppState good(std::string(kDevice), nullptr, WorkspaceServiceOptions{false});
  // A device id that parses comes back unchanged in its text form.
  EXPECT_EQ(write_actor(good).to_string(), kDevice);
  AppState bad("not a uuid", nullptr, WorkspaceServiceOptions{false});
  const Uuid first = write_actor(bad);
  EXPECT_EQ(first.bytes[6] >> 4, 4);  // version 4
  // A second call on the same state gives another id, so the fresh id is not kept anywhere.
  EXPECT_NE(write_actor(bad), first);
}

class WriteOutcomesServiceTest : public records_test::WriteTest {
 protected:
  // A create mutation for a person with the given id and name, built with the workspace test
  // helpers.
  EntityMutation new_person(std::string_view id, std::string name) {
    return setting(envelope("person", id, 1), {{"name", json::Value(std::move(name))}});
  }
};

TEST_F(WriteOutcomesServiceTest, ACreateThatReachedTheFolderIsCommitted) {
  Result<MutationResult<PersonBrief>> result =
      finish_mutation(state, EntityType::Person, new_person(kAda, "Ada"),
                      WritePrecondition::absent(), PersonBrief{1, "Ada", std::nullopt});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->persistence, Persistence::Committed);
  EXPECT_EQ(result->operation_id, std::nullopt);
  EXPECT_TRUE(result->warnings.empty());
  EXPECT_EQ(result->data->name, "Ada");
  // The file on disk, read as another program would read it, holds revision 1 after the create.
  EXPECT_EQ(stored(EntityType::Person, kAda).version.revision, 1u);
}

TEST_F(WriteOutcomesServiceTest, ACreateThatWasQueuedIsPendingWithTheQueuedId) {
  // From here on the folder refuses new files, so the write is queued rather than failed.
  refuse_writes();
  Result<MutationResult<PersonBrief>> result =
      finish_mutation(state, EntityType::Person, new_person(kAda, "Ada"),
                      WritePrecondition::absent(), PersonBrief{1, "Ada", std::nullopt});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->persistence, Persistence::PendingWorkspace);
  const std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 1u);
  // The answer's operation id must match the single queue row, tying what the user is told to what
  // will be retried.
  EXPECT_EQ(result->operation_id, rows[0].operation_id);
  ASSERT_EQ(result->warnings.size(), 1u);
  EXPECT_EQ(result->warnings[0].message, kPendingWriteMessage);
  EXPECT_EQ(result->data->name, "Ada");
}

TEST_F(WriteOutcomesServiceTest, AFailedWriteIsTheServicesError) {
  // A state whose service was never connected to a folder, so the write fails instead of being
  // queued.
  AppState unconnected(std::string(kDevice), fs, WorkspaceServiceOptions{false});
  Result<MutationResult<PersonBrief>> result =
      finish_mutation(unconnected, EntityType::Person, new_person(kAda, "Ada"),
                      WritePrecondition::absent(), PersonBrief{});
  ASSERT_FALSE(result.ok());
  // The service's error reaches the command unchanged, code, message and retryable flag included.
  EXPECT_EQ(json::to_compact(command_error_to_json(result.error())),
            R"({"code":"workspace_unavailable","message":"Workspace 未连接。","retryable":true})");
}

TEST_F(WriteOutcomesServiceTest, ADeleteWritesTheTombstoneUnderTheSeenRevision) {
  // Stored at revision 6, so the tombstone's revision can be told apart from a fresh or
  // incremented one.
  ws.put(record(EntityType::Person, kAda, "Ada", 6));
  refuse_writes();  // so that the request itself can be looked at in the queue
  Result<MutationResult<NoData>> result =
      delete_record(state, EntityType::Person, numeric_id(Uuid::parse(kAda).value()), "人物不存在。");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->persistence, Persistence::PendingWorkspace);
  const std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 1u);
  const auto tombstone = std::get<WriteTombstoneOperation>(decoded(rows[0]));
  EXPECT_EQ(tombstone.kind, EntityType::Person);
  EXPECT_EQ(tombstone.entity_id.to_string(), kAda);
  // The revision the snapshot showed, 6, not 7.
  EXPECT_EQ(tombstone.revision, 6u);
  EXPECT_EQ(tombstone.updated_by.to_string(), kDevice);
  EXPECT_EQ(tombstone.precondition, WritePrecondition::absent());

  accept_writes();
  // Once writes are accepted, retrying the queue lands the tombstone, and the record no longer
  // appears in the loaded index.
  ASSERT_TRUE(state.workspace().retry_queued_writes().ok());
  EXPECT_EQ(records().find(EntityType::Person, Uuid::parse(kAda).value()), nullptr);
}

TEST_F(WriteOutcomesServiceTest, ADeleteThatReachedTheFolderIsCommitted) {
  ws.put(EntityType::Person, kBob, "Bob");
  Result<MutationResult<NoData>> result =
      delete_record(state, EntityType::Person, numeric_id(Uuid::parse(kBob).value()), "人物不存在。");
  ASSERT_TRUE(result.ok()) << result.error().message;
  // A delete that reached the folder answers null data, committed, no id and no warnings.
  EXPECT_EQ(to_json_text(*result), R"({"data":null,"persistence":"committed","warnings":[]})");
  // A second delete of the same record finds nothing and fails with the not-found text the caller
  // passed, as an internal error.
  Result<MutationResult<NoData>> again =
      delete_record(state, EntityType::Person, numeric_id(Uuid::parse(kBob).value()), "人物不存在。");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), CommandError::internal("人物不存在。"));
}

}  // namespace
}  // namespace quillory
