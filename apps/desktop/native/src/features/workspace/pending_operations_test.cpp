#include "features/workspace/pending_operations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cache/test_support.h"
#include "codec/entity_codec.h"
#include "features/archives/archive_commands.h"
#include "features/workspace/workspace_activation.h"
#include "features/workspace/workspace_command_test_support.h"
#include "features/workspace/workspace_diagnostics.h"
#include "json/writer.h"
#include "records/numeric_id.h"
#include "shapes/codec.h"
#include "workspace/entity_files.h"
#include "workspace/pending_replay.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using workspace_command_test::ShellTest;

// The `writes` of a write that sets the name alone.
json::Value written_name(std::string name) {
  return json::Value(json::Array{json::Value(
      json::Object{{"field", json::Value("name")}, {"value", json::Value(std::move(name))}})});
}

class PendingTest : public ShellTest {
 protected:
  void connect() {
    ws = make_workspace("ws");
    ASSERT_TRUE(state.workspace().connect_workspace(ws, scratch.at("data/workspace-cache.sqlite3")).ok());
  }
  // Queues the write: the folder refuses new files meanwhile (in `folder`).
  std::string queue(QueuedWorkspaceOperation operation, std::string folder = "/people/") {
    fs->fail_always(FsOp::WriteNewFile, ENOSPC, path_contains(std::move(folder)));
    Result<WorkspaceWriteResult> queued = state.workspace().apply_workspace_mutation(std::move(operation));
    fs->clear_faults();
    EXPECT_TRUE(queued.ok() && queued->is_queued());
    return queued.ok() && queued->is_queued() ? std::get<WorkspaceWriteResult::Queued>(queued->value).operation_id
                                              : std::string();
  }
  std::string pending() { return to_json_text(get_pending_operations(state).value()); }

  std::string ws;
};

TEST_F(PendingTest, NotConnected) {
  const CommandError not_connected = CommandError::unavailable("Workspace 未连接。");
  EXPECT_EQ(get_pending_operations(state).error(), not_connected);
  EXPECT_EQ(retry_pending_operations(state).error(), not_connected);
  EXPECT_TRUE(page->events().empty());
}

TEST_F(PendingTest, AnEmptyQueue) {
  connect();
  EXPECT_EQ(pending(), "[]");
  Result<RetryReport> retried = retry_pending_operations(state);
  ASSERT_TRUE(retried.ok());
  EXPECT_EQ(to_json_text(*retried), R"({"committed":[],"still_pending":[]})");
  EXPECT_EQ(page->events(), std::vector<std::string>{R"(persistence-changed {"committed":[],"still_pending":[]})"});
}

TEST_F(PendingTest, ListsAndReplaysTheQueue) {
  connect();
  const std::string create = queue(service_test::create_person(service_test::kAda, "Ada"));
  Result<StoredEntity> bob_file = [&] {
    EXPECT_TRUE(state.workspace().apply_workspace_mutation(service_test::create_person(service_test::kBob, "Bob")).ok());
    return read_entity_file(ws, service_test::record_path(EntityType::Person, service_test::kBob));
  }();
  ASSERT_TRUE(bob_file.ok());
  const std::string update = queue(service_test::update_person(service_test::kBob, "Bobby", bob_file->version));

  // One object per row, in queue order; the stored operation is not shown, what it would
  // write is.
  Result<std::vector<PendingOperationRow>> rows = state.workspace().list_pending_operations();
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  // A row waiting for the folder, as the page gets it.
  auto waiting = [&](size_t i, std::string_view entity, json::Value revision, std::string name,
                     std::string operation, const std::string& id) {
    return json::to_compact(json::Value(json::Object{
        {"created_at", json::Value((*rows)[i].created_at)},
        {"entity_id", json::Value(std::string(entity))},
        {"entity_type", json::Value("person")},
        {"expected_revision", std::move(revision)},
        {"held", json::Value(false)},
        {"held_code", json::Value()},
        {"held_message", json::Value()},
        {"name", json::Value(name)},
        {"operation", json::Value(std::move(operation))},
        {"operation_id", json::Value(id)},
        {"writes", written_name(name)}}));
  };
  EXPECT_EQ(pending(), "[" + waiting(0, service_test::kAda, json::Value(), "Ada", "create", create) +
                           "," +
                           waiting(1, service_test::kBob, json::Value::integer(1), "Bobby", "update",
                                   update) +
                           "]");

  // Still unreachable: both stay, and the page is told so.
  fs->fail_always(FsOp::WriteNewFile, ENOSPC, path_contains("/people/"));
  Result<RetryReport> blocked = retry_pending_operations(state);
  ASSERT_TRUE(blocked.ok());
  const std::string still = R"({"committed":[],"still_pending":[")" + create + R"(",")" + update + R"("]})";
  EXPECT_EQ(to_json_text(*blocked), still);
  fs->clear_faults();

  Result<RetryReport> retried = retry_pending_operations(state);
  ASSERT_TRUE(retried.ok());
  const std::string done = R"({"committed":[")" + create + R"(",")" + update + R"("],"still_pending":[]})";
  EXPECT_EQ(to_json_text(*retried), done);
  EXPECT_EQ(page->events(), (std::vector<std::string>{"persistence-changed " + still, "persistence-changed " + done}));
  EXPECT_EQ(pending(), "[]");
}

// A queue of three rows, the middle one unreadable (a later release's kind of write): the
// connect writes the two others, which are for other records, answers that a queued write
// cannot be read, and the row stays listed with its error; the diagnostics name it too.
TEST_F(PendingTest, AnUnreadableRowIsListedWithItsErrorAndHoldsBackNothingElse) {
  using namespace service_test;
  const std::string unreadable = R"({"operation":"write_attachment_meta","name":"x"})";
  {
    auto cache = open_cache_file(scratch.at("data/workspace-cache.sqlite3"));
    ASSERT_TRUE(cache.ok());
    using cache_test::insert_raw_row;
    insert_raw_row(*cache, kWorkspaceA, "a", kAda, "2024-01-01T00:00:00+00:00",
                   write_queued_operation_json(create_person(kAda, "A")));
    insert_raw_row(*cache, kWorkspaceA, "u", kAcme, "2024-01-02T00:00:00+00:00", unreadable);
    insert_raw_row(*cache, kWorkspaceA, "b", kBob, "2024-01-03T00:00:00+00:00",
                   write_queued_operation_json(create_person(kBob, "B")));
  }
  know_selection_file();
  ws = make_workspace("ws");
  Result<MutationResult<WorkspaceStatus>> opened = activate_workspace(ws, state);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  const std::vector<MutationWarning> unreadable_warning = {
      {"queued_write_unreadable",
       "有待提交操作无法读取，已保留在本机；同一记录的后续写入会排在其后。"}};
  EXPECT_EQ(opened->warnings, unreadable_warning);
  EXPECT_TRUE(scratch.exists("ws/" + record_path(EntityType::Person, kAda)));
  EXPECT_TRUE(scratch.exists("ws/" + record_path(EntityType::Person, kBob)));

  const std::string error =
      "待提交操作解析失败：unknown variant `write_attachment_meta`, expected one of `write_entity`, "
      "`write_tombstone`, `remove_attachment` at line 1 column 36";
  EXPECT_EQ(pending(), json::to_compact(json::Value(json::Array{json::Value(json::Object{
                           {"created_at", json::Value("2024-01-02T00:00:00+00:00")},
                           {"entity_id", json::Value(std::string(kAcme))},
                           {"entity_type", json::Value("person")},
                           {"error", json::Value(error)},
                           {"expected_revision", json::Value()},
                           {"held", json::Value(true)},
                           {"held_code", json::Value("corrupt_data")},
                           {"held_message", json::Value(error)},
                           {"name", json::Value()},
                           {"operation", json::Value()},
                           {"operation_id", json::Value("u")},
                           {"writes", json::Value(json::Array{})}})})));
  Result<std::vector<WorkspaceDiagnostic>> diagnostics = get_workspace_diagnostics(state);
  ASSERT_TRUE(diagnostics.ok()) << diagnostics.error().message;
  EXPECT_EQ(*diagnostics, (std::vector<WorkspaceDiagnostic>{
                              {"corrupt_data", error, record_path(EntityType::Person, kAcme)}}));

  // Retried as the others are, and kept.
  Result<RetryReport> retried = retry_pending_operations(state);
  ASSERT_TRUE(retried.ok()) << retried.error().message;
  EXPECT_EQ(to_json_text(*retried), R"({"committed":[],"still_pending":["u"]})");
}

// Another program remade the queue table without its constraints and left two writes of two
// records without an id. Each is listed as a held row under a name of its own, and the
// discard of one takes out that one only: the other record's write is still listed.
TEST_F(PendingTest, TwoRowsWithoutAnIdAreEachListedAndDiscardedAsThemselves) {
  using namespace service_test;
  {
    auto cache = open_cache_file(scratch.at("data/workspace-cache.sqlite3"));
    ASSERT_TRUE(cache.ok());
    cache_test::remake_queue_without_constraints(*cache);
    cache_test::insert_raw_row(*cache, kWorkspaceA, "a", kAda, "2024-01-01T00:00:00+00:00",
                               write_queued_operation_json(create_person(kAda, "Ada")));
    cache_test::insert_raw_row(*cache, kWorkspaceA, "b", kBob, "2024-01-02T00:00:00+00:00",
                               write_queued_operation_json(create_person(kBob, "Bob")));
    cache_test::exec(*cache, "UPDATE pending_operations SET operation_id = NULL");
  }
  know_selection_file();
  ws = make_workspace("ws");
  Result<MutationResult<WorkspaceStatus>> opened = activate_workspace(ws, state);
  ASSERT_TRUE(opened.ok()) << opened.error().message;

  Result<std::vector<PendingOperationView>> listed = get_pending_operations(state);
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 2u);
  const PendingOperationView ada = (*listed)[0];
  const PendingOperationView bob = (*listed)[1];
  EXPECT_EQ(ada.entity_id, kAda);
  EXPECT_EQ(bob.entity_id, kBob);
  EXPECT_TRUE(ada.held && bob.held);
  EXPECT_NE(ada.operation_id, bob.operation_id) << "both listed as " << to_json_text(*listed);

  page->clear();
  Result<NoData> discarded = discard_pending_operation(ada.operation_id, state);
  ASSERT_TRUE(discarded.ok()) << discarded.error().message;
  EXPECT_EQ(pending(), "[" + to_json_text(bob) + "]");
  EXPECT_EQ(discard_pending_operation(ada.operation_id, state).error(),
            CommandError::make(ErrorCode::NotFound, "待提交操作不存在。"));
  EXPECT_EQ(pending(), "[" + to_json_text(bob) + "]");
}

// A row with a column of another storage class than its own is a row that cannot be read,
// whichever column it is: the open answers with the warning, the row is listed with its
// error and holds its record, every other row goes out, reads and writes of other records
// work, and a write of the held record, an update too, waits behind it.
TEST_F(PendingTest, EveryKindOfDamagedRowIsARowThatCannotBeRead) {
  using namespace service_test;
  struct Case {
    std::string change;
    std::string detail;
  };
  const Case cases[] = {
      // A later release's kind of write, for the update of the held record.
      {R"(operation_json = '{"operation":"write_attachment_meta","name":"x"}')",
       "unknown variant `write_attachment_meta`, expected one of `write_entity`, "
       "`write_tombstone`, `remove_attachment` at line 1 column 36"},
      {"operation_json = CAST(operation_json AS BLOB)",
       "column 4 (operation_json) holds BLOB, expected TEXT"},
      {"expected_revision = 'r1'",
       "column 3 (expected_revision) holds TEXT, expected INTEGER or NULL"},
      {"expected_revision = 1.5",
       "column 3 (expected_revision) holds REAL, expected INTEGER or NULL"},
      {"created_at = CAST(created_at AS BLOB)", "column 5 (created_at) holds BLOB, expected TEXT"},
      {"entity_id = CAST(entity_id AS BLOB)", "column 2 (entity_id) holds BLOB, expected TEXT"},
  };
  know_selection_file();
  int opened_count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Each case in its own call: a failed one does not hide the next.
    [&] {
      {
        auto cache = open_cache_file(scratch.at("data/workspace-cache.sqlite3"));
        ASSERT_TRUE(cache.ok());
        using cache_test::insert_raw_row;
        cache_test::exec(*cache, "DELETE FROM pending_operations");
        insert_raw_row(*cache, kWorkspaceA, "a", kAda, "2024-01-01T00:00:00+00:00",
                       write_queued_operation_json(create_person(kAda, "A")));
        insert_raw_row(*cache, kWorkspaceA, "u", kAcme, "2024-01-02T00:00:00+00:00",
                       write_queued_operation_json(create_person(kAcme, "from the damaged row")));
        insert_raw_row(*cache, kWorkspaceA, "b", kBob, "2024-01-03T00:00:00+00:00",
                       write_queued_operation_json(create_person(kBob, "B")));
        cache_test::exec(*cache,
                         ("UPDATE pending_operations SET " + c.change +
                          " WHERE operation_id = 'u'")
                             .c_str());
      }
      const std::string name = "ws" + std::to_string(opened_count++);
      ws = make_workspace(name);
      const std::string acme = record_path(EntityType::Person, kAcme);
      auto acme_bytes = encode_entity_file(acme, record(EntityType::Person, kAcme, "Acme"));
      ASSERT_TRUE(acme_bytes.ok());
      scratch.write(name + "/" + acme, *acme_bytes);

      Result<MutationResult<WorkspaceStatus>> opened = activate_workspace(ws, state);
      ASSERT_TRUE(opened.ok()) << opened.error().message;
      EXPECT_EQ(opened->warnings, (std::vector<MutationWarning>{
                                      {"queued_write_unreadable",
                                       "有待提交操作无法读取，已保留在本机；同一记录的后续写入会排在其后。"}}));
      EXPECT_TRUE(scratch.exists(name + "/" + record_path(EntityType::Person, kAda)));
      EXPECT_TRUE(scratch.exists(name + "/" + record_path(EntityType::Person, kBob)));

      Result<std::vector<PendingOperationView>> listed = get_pending_operations(state);
      ASSERT_TRUE(listed.ok()) << listed.error().message;
      ASSERT_EQ(listed->size(), 1u);
      EXPECT_EQ((*listed)[0].operation_id, "u");
      EXPECT_EQ((*listed)[0].entity_id, kAcme);
      EXPECT_EQ((*listed)[0].error, std::optional<std::string>("待提交操作解析失败：" + c.detail));

      Result<WorkspaceSnapshot> read = state.workspace().load_workspace_snapshot();
      ASSERT_TRUE(read.ok()) << read.error().message;
      EXPECT_EQ(name_of(*read, kAcme), "Acme");
      Result<WorkspaceWriteResult> other =
          state.workspace().apply_workspace_mutation(create_person(kTag, "another record"));
      ASSERT_TRUE(other.ok()) << other.error().message;
      EXPECT_FALSE(other->is_queued());

      Result<WorkspaceWriteResult> update = state.workspace().update_record(
          EntityType::Person, uuid(kAcme), [](const EntityDocument& current) -> Result<EntityMutation> {
            return workspace_test::setting(current.envelope, {{"name", json::Value("Acme L.")}});
          });
      ASSERT_TRUE(update.ok()) << update.error().message;
      EXPECT_TRUE(update->is_queued());
      listed = get_pending_operations(state);
      ASSERT_TRUE(listed.ok()) << listed.error().message;
      ASSERT_EQ(listed->size(), 2u);
      EXPECT_TRUE((*listed)[0].operation_id == "u" || (*listed)[1].operation_id == "u");
      Result<RetryReport> retried = retry_pending_operations(state);
      ASSERT_TRUE(retried.ok()) << retried.error().message;
      EXPECT_TRUE(retried->committed.empty());
      EXPECT_EQ(retried->still_pending.size(), 2u);
    }();
  }
}

// A conflict holds its row: the retry answers without an error, the row is listed as held
// with why, and the page hears of it. The person may discard only that row; the record
// then reads as the folder has it.
TEST_F(PendingTest, AConflictIsHeldListedAndCanBeDiscarded) {
  using namespace service_test;
  connect();
  const std::string first = queue(create_person(kAda, "Ada"));
  ASSERT_TRUE(state.workspace().apply_workspace_mutation(create_person(kBob, "Bob")).ok());
  Result<StoredEntity> bob = read_entity_file(ws, record_path(EntityType::Person, kBob));
  ASSERT_TRUE(bob.ok());
  const std::string held = queue(update_person(kBob, "Bobby", bob->version));
  const std::string later = queue(create_person(kAcme, "Acme"));
  // Another program changes Bob's file meanwhile.
  auto other = std::get<WriteEntityOperation>(update_person(kBob, "Robert", bob->version));
  ASSERT_TRUE(write_entity_file(ws, EntityType::Person, other.mutation, other.precondition).ok());

  Result<RetryReport> retried = retry_pending_operations(state);
  ASSERT_TRUE(retried.ok()) << retried.error().message;
  const std::string report =
      R"({"committed":[")" + first + R"(",")" + later + R"("],"still_pending":[")" + held + R"("]})";
  EXPECT_EQ(to_json_text(*retried), report);
  EXPECT_EQ(page->events(), std::vector<std::string>{"persistence-changed " + report});
  Result<std::vector<PendingOperationView>> listed = get_pending_operations(state);
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 1u);
  const PendingOperationView& view = (*listed)[0];
  EXPECT_EQ(view.operation_id, held);
  EXPECT_TRUE(view.held);
  EXPECT_EQ(view.held_code, "conflict");
  EXPECT_EQ(view.held_message, "待提交操作与当前 Workspace 版本冲突。");
  EXPECT_EQ(view.name, "Bobby");
  EXPECT_EQ(view.operation, "update");
  EXPECT_FALSE(view.error.has_value());
  Result<WorkspaceSnapshot> read = state.workspace().load_workspace_snapshot();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(name_of(*read, kBob), "Bobby");

  // Only a held row of the connected workspace may go, and nothing goes with a refusal; one
  // that is not there (a second click) is not found, never an internal error.
  const std::string waiting = queue(create_person(kTag, "waiting"));
  EXPECT_EQ(discard_pending_operation(waiting, state).error(),
            CommandError::validation("待提交操作未被搁置，不能丢弃。"));
  EXPECT_EQ(discard_pending_operation("no-such-row", state).error(),
            CommandError::make(ErrorCode::NotFound, "待提交操作不存在。"));
  ASSERT_EQ(get_pending_operations(state)->size(), 2u);

  page->clear();
  Result<NoData> discarded = discard_pending_operation(held, state);
  ASSERT_TRUE(discarded.ok()) << discarded.error().message;
  EXPECT_EQ(to_json_text(*discarded), "null");
  // The discard replays what waited: the row of another record goes out too.
  EXPECT_EQ(page->events(), std::vector<std::string>{R"(persistence-changed {"committed":[")" +
                                                     waiting + R"("],"still_pending":[]})"});
  EXPECT_EQ(pending(), "[]");
  read = state.workspace().load_workspace_snapshot();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(name_of(*read, kBob), "Robert");
  EXPECT_EQ(discard_pending_operation(held, state).error(),
            CommandError::make(ErrorCode::NotFound, "待提交操作不存在。"));
}

// A write that sets no name, queued behind a held write of its record, is listed by the name
// the held write gives the record, as the held write is. A new archive lists the person it is
// for by that person's name, and no text that a new record never had.
TEST_F(PendingTest, AQueuedWriteIsListedByItsRecordsNameAndNamesThePersonItIsFor) {
  using namespace service_test;
  connect();
  ASSERT_TRUE(state.workspace().apply_workspace_mutation(create_person(kAda, "Ada")).ok());
  ASSERT_TRUE(state.workspace().apply_workspace_mutation(create_person(kBob, "Bob")).ok());
  Result<StoredEntity> bob = read_entity_file(ws, record_path(EntityType::Person, kBob));
  ASSERT_TRUE(bob.ok());
  queue(update_person(kBob, "Bobby", bob->version));
  auto other = std::get<WriteEntityOperation>(update_person(kBob, "Robert", bob->version));
  ASSERT_TRUE(write_entity_file(ws, EntityType::Person, other.mutation, other.precondition).ok());
  ASSERT_TRUE(retry_pending_operations(state).ok());
  Result<WorkspaceWriteResult> behind = state.workspace().update_record(
      EntityType::Person, uuid(kBob), [](const EntityDocument& current) -> Result<EntityMutation> {
        return workspace_test::setting(current.envelope,
                                       {{"notes", json::Value("met at the fair")}});
      });
  ASSERT_TRUE(behind.ok()) << behind.error().message;
  ASSERT_TRUE(behind->is_queued());

  fs->fail_always(FsOp::WriteNewFile, ENOSPC, path_contains("/archives/"));
  Result<MutationResult<ArchiveDto>> minutes = create_text_archive(
      TextArchivePayload{numeric_id(uuid(kAda)), "Minutes", "# Minutes", std::nullopt}, state);
  fs->clear_faults();
  ASSERT_TRUE(minutes.ok()) << minutes.error().message;
  ASSERT_EQ(minutes->persistence, Persistence::PendingWorkspace);

  Result<std::vector<PendingOperationView>> listed = get_pending_operations(state);
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 3u);
  EXPECT_TRUE((*listed)[0].held);
  EXPECT_EQ((*listed)[0].name, "Bobby");
  EXPECT_FALSE((*listed)[1].held);
  EXPECT_EQ((*listed)[1].name, "Bobby");
  const std::string archive = to_json_text((*listed)[2]);
  EXPECT_NE(archive.find(R"("name":"Minutes")"), std::string::npos) << archive;
  const std::string person =
      R"({"field":"person_id","names":["Ada"],"value":")" + std::string(kAda) + R"("})";
  EXPECT_NE(archive.find(person), std::string::npos) << archive;
  EXPECT_EQ(archive.find(R"("field":"body")"), std::string::npos) << archive;
}

// Every field that refers to records, in whichever shape a kind stores it (a reference, a list
// of them, entries that name one each, a record's number), is listed with the names of those
// records as reads show them, a record they no longer show as null, and a record the queue
// itself creates by the name it gives it. A field named for no kind of record has no names,
// whatever its text.
TEST_F(PendingTest, EveryFieldThatRefersToRecordsIsListedWithTheirNames) {
  using namespace service_test;
  connect();
  using Fields = std::initializer_list<std::pair<std::string, json::Value>>;
  const auto create = [](EntityType kind, std::string_view id, Fields fields) {
    WriteEntityOperation write;
    write.kind = kind;
    write.mutation = workspace_test::setting(
        workspace_test::envelope(std::string(entity_type_name(kind)), id, 1), fields);
    write.precondition = WritePrecondition::absent();
    return QueuedWorkspaceOperation(std::move(write));
  };
  ASSERT_TRUE(state.workspace().apply_workspace_mutation(create_person(kAda, "Ada")).ok());
  for (auto [kind, id, name] : {std::tuple(EntityType::Organization, kAcme, "Acme"),
                                std::tuple(EntityType::Tag, kTag, "friends")}) {
    const QueuedWorkspaceOperation made = create(kind, id, {{"name", json::Value(name)}});
    ASSERT_TRUE(state.workspace().apply_workspace_mutation(made).ok());
  }
  queue(create_person(kBob, "Bob"));
  const std::string gone = "0b0b0b0b-0000-4000-8000-00000000dead";
  const std::string ada = std::string(kAda);
  const std::string tag_number = std::to_string(numeric_id(uuid(kTag)));
  const json::Value project_people(json::Array{
      json::Value(json::Object{{"person_id", json::Value(ada)}, {"role", json::Value("lead")}}),
      json::Value(json::Object{{"person_id", json::Value(std::string(kBob))}})});
  struct Case {
    std::string field;
    json::Value value;
    std::string names;  // the names as listed; empty for a field listed without them
  };
  const Case cases[] = {
      {"person_id", json::Value(ada), R"(["Ada"])"},
      {"source_person_id", json::Value(std::string(kBob)), R"(["Bob"])"},
      {"organization_id", json::Value(std::string(kAcme)), R"(["Acme"])"},
      {"tag_ids", json::Value(json::Array{json::Value(std::string(kTag)), json::Value(gone)}),
       R"(["friends",null])"},
      {"tag_ids", json::Value(json::Array{json::Value::number(tag_number)}), R"(["friends"])"},
      {"people", project_people, R"(["Ada","Bob"])"},
      {"notes", json::Value(ada), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + json::to_compact(c.value));
    const std::string project = "a1a1a1a1-0000-4000-8000-00000000000" + std::to_string(&c - cases);
    queue(create(EntityType::Project, project, {{"name", json::Value("Plan")}, {c.field, c.value}}),
          "/projects/");
    Result<std::vector<PendingOperationView>> listed = get_pending_operations(state);
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    const std::string text = to_json_text(listed->back());
    // The value as text: a text as it is, anything else as its compact JSON.
    const std::string value = json::to_compact(
        c.value.is_string() ? c.value : json::Value(json::to_compact(c.value)));
    const std::string names = c.names.empty() ? "" : R"("names":)" + c.names + ",";
    const std::string listed_field =
        R"({"field":")" + c.field + R"(",)" + names + R"("value":)" + value + "}";
    EXPECT_NE(text.find(listed_field), std::string::npos) << text;
  }
}

// What each kind of queued write shows of itself: its kind of write, the record's name or
// title when the write sets it, and each field it writes, a removed one as null, a long
// value cut short.
TEST(PendingOperationView, ShowsWhatTheWriteWouldWrite) {
  using namespace service_test;
  const std::string long_text(300, 'x');
  WriteEntityOperation reminder;
  reminder.kind = EntityType::Reminder;
  reminder.mutation = workspace_test::setting(workspace_test::envelope("reminder", kAcme, 3),
                                              {{"title", json::Value("Call Ada")},
                                               {"due_at", json::Value::integer(5)}});
  reminder.mutation.set_field("notes", FieldMutation::remove());
  reminder.mutation.body = BodyMutation::set(long_text);
  reminder.precondition = WritePrecondition::matches(EntityVersion{2, std::string(64, 'a')});
  struct Case {
    std::string name;
    QueuedWorkspaceOperation operation;
    std::string expected;  // the view's name, operation, operation_id and writes
  };
  const Case cases[] = {
      {"a reminder's update", reminder,
       R"("name":"Call Ada","operation":"update","operation_id":"op",)"
       R"("writes":[{"field":"due_at","value":"5"},{"field":"notes","value":null},)"
       R"({"field":"title","value":"Call Ada"},{"field":"body","value":")" +
           std::string(kShownValueChars, 'x') + R"("}])"},
      {"a delete", delete_person(kAda), R"("name":null,"operation":"delete","operation_id":"op","writes":[])"},
      {"a file's removal", RemoveAttachmentOperation{uuid(kTag)},
       R"("name":null,"operation":"remove_file","operation_id":"op","writes":[])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PendingOperationRow> row = encode_queued_operation("op", c.operation);
    ASSERT_TRUE(row.ok());
    const std::string text = to_json_text(pending_operation_view(*row));
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_NE(text.find(R"("held":false,"held_code":null,"held_message":null,)"), std::string::npos)
        << text;
  }
}

// A write that can be read but is held because its record's file in the folder cannot be
// read keeps its operation beside the code and message: by them the page tells it from a row
// that cannot be read, and words its question before it is given up.
TEST(PendingOperationView, AWriteHeldOverAnUnreadableRecordFileKeepsItsOperation) {
  using namespace service_test;
  const std::pair<QueuedWorkspaceOperation, std::string> cases[] = {
      {update_person(kAda, "Ada", EntityVersion{2, std::string(64, 'a')}), "update"},
      {delete_person(kAda), "delete"},
  };
  for (const auto& [operation, name] : cases) {
    SCOPED_TRACE(name);
    Result<PendingOperationRow> row = encode_queued_operation("op", operation);
    ASSERT_TRUE(row.ok());
    row->hold = RowHold{ErrorCode::CorruptData, std::string(kHeldFileUnreadableMessage)};
    const PendingOperationView view = pending_operation_view(*row);
    EXPECT_TRUE(view.held);
    EXPECT_EQ(view.held_code, "corrupt_data");
    EXPECT_EQ(view.held_message, "此记录在仓库中的文件无法读取，修好该文件后才能写入。");
    EXPECT_EQ(view.operation, name);
    EXPECT_FALSE(view.error.has_value());
  }
}

}  // namespace
}  // namespace quillory
