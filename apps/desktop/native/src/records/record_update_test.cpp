/*
 * Exercises the record update path on a real workspace folder. It covers a plain write, a stamped
 * write and its preview, and another program's edits before and during the update. It also covers
 * updates of records that already have writes in the local queue. Each test takes a snapshot with
 * records(), updates from the document found there, and then checks the stored file's revision and
 * fields and the queue's rows. Helpers build a rename, read a string field, and queue a phone
 * change while the folder refuses writes.
 */
#include "records/record_update.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "cache/test_support.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "workspace/pending_replay.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using service_test::kAda;
using service_test::record;
using workspace_test::HookFileSystem;

// Sets only the name; the envelope stays default, so write_record_update fills it.
EntityMutation rename(std::string name) {
  EntityMutation changes;
  changes.set_field("name", FieldMutation::set(json::Value(std::move(name))));
  return changes;
}

// Answers "" for a missing or non-string field, so comparisons need no pointer checks.
std::string field(const EntityDocument& document, std::string_view key) {
  const json::Value* value = json::sorted_find(document.fields, key);
  return value && value->is_string() ? value->as_string() : "";
}

// The save's answer: pending, with the warning that it waits behind a held write.
void expect_waits_behind_held(const Result<WriteMeta>& meta) {
  ASSERT_TRUE(meta.ok()) << meta.error().message;
  EXPECT_EQ(meta->persistence, Persistence::PendingWorkspace);
  EXPECT_EQ(meta->warnings, (std::vector<MutationWarning>{
                                {"workspace_write_held",
                                 "已保存在本机，排在此记录一项被搁置的写入之后；请在设置中处理那项写入。"}}));
}

class RecordUpdateTest : public records_test::WriteTest {
 protected:
  // Puts Ada into the folder directly, not through the service, with name Ada and phone 123 at the
  // given revision.
  void put_ada(uint64_t revision = 3) {
    EntityDocument ada = record(EntityType::Person, kAda, "Ada", revision);
    json::sorted_insert(ada.fields, "phone", json::Value("123"));
    ws.put(ada);
  }
  // Queues Ada's next revision, a new phone, while the folder refuses writes (it goes on
  // refusing them); answers the queued operation's id.
  std::string queue_phone_change() {
    // The precondition is the version stored now, so the queued write can only land on the file it
    // was built on.
    const EntityVersion current = stored(EntityType::Person, kAda).version;
    refuse_writes();
    EntityMutation phone;
    phone.envelope = workspace_test::envelope("person", kAda, current.revision + 1);
    phone.set_field("phone", FieldMutation::set(json::Value("999")));
    Result<WorkspaceWriteResult> queued = state.workspace().apply_workspace_mutation(
        WriteEntityOperation{EntityType::Person, phone, WritePrecondition::matches(current)});
    EXPECT_TRUE(queued.ok() && queued->is_queued());
    // Answers "" on failure so the caller's ASSERT on empty() stops the test; the EXPECT above
    // does not leave this function.
    if (!queued.ok() || !queued->is_queued()) return "";
    return std::get<WorkspaceWriteResult::Queued>(queued->value).operation_id;
  }
  const Uuid ada_id = Uuid::parse(kAda).value();
};

// Revision 3 becomes 4. The phone 123, which rename leaves alone, stays. updated_by is the device
// the state was made with, and the view passed in is answered unchanged.
TEST_F(RecordUpdateTest, WritesOnTheFileWithTheNextRevision) {
  put_ada(3);
  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);

  Result<MutationResult<std::string>> result =
      finish_update<std::string>(state, EntityType::Person, *seen, rename("Ada L."), "view");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->persistence, Persistence::Committed);
  EXPECT_EQ(result->data, "view");
  const StoredEntity after = stored(EntityType::Person, kAda);
  EXPECT_EQ(after.version.revision, 4u);
  EXPECT_EQ(field(after.document, "name"), "Ada L.");
  EXPECT_EQ(field(after.document, "phone"), "123");
  EXPECT_EQ(after.document.envelope.updated_by.to_string(), records_test::kDevice);
}

// The preview must equal what the write stores: name changed, phone removed, revision 4, and the
// stamped time kept in both the preview and the file.
TEST_F(RecordUpdateTest, AStampedUpdateKeepsItsTimeAndShowsWhatItStores) {
  put_ada(3);
  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);
  EntityMutation changes = rename("Ada L.");
  changes.set_field("phone", FieldMutation::remove());
  // The half second checks that the sub-second part of a stamped time survives.
  changes.envelope.updated_at = Timestamp::parse_rfc3339("2026-12-14T00:30:00.5Z").value();

  const EntityDocument shown = updated_record(*seen, changes);
  EXPECT_EQ(field(shown, "name"), "Ada L.");
  EXPECT_EQ(json::sorted_find(shown.fields, "phone"), nullptr);
  EXPECT_EQ(shown.envelope.revision, 4u);
  EXPECT_EQ(shown.envelope.updated_at, changes.envelope.updated_at);

  ASSERT_TRUE(write_record_update(state, EntityType::Person, *seen, changes).ok());
  const StoredEntity after = stored(EntityType::Person, kAda);
  EXPECT_EQ(after.document.envelope.updated_at, changes.envelope.updated_at);
  EXPECT_EQ(after.document.fields, shown.fields);
}

// The snapshot sees revision 3, but the file moves to 5 with phone 555. The update builds on the
// file as it is, so it stores revision 6 with the new name and the other program's phone.
TEST_F(RecordUpdateTest, AnotherProgramsChangeSinceTheSnapshotSurvives) {
  put_ada(3);
  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);

  // Another program edits another field (and writes its own revision) after the snapshot.
  EntityDocument synced = record(EntityType::Person, kAda, "Ada", 5);
  json::sorted_insert(synced.fields, "phone", json::Value("555"));
  ws.put(synced);
  Result<WriteMeta> meta = finish_batch_update(state, EntityType::Person, *seen, rename("Ada L."));
  ASSERT_TRUE(meta.ok()) << meta.error().message;
  EXPECT_EQ(meta->persistence, Persistence::Committed);
  const StoredEntity after = stored(EntityType::Person, kAda);
  EXPECT_EQ(after.version.revision, 6u);
  EXPECT_EQ(field(after.document, "name"), "Ada L.");
  EXPECT_EQ(field(after.document, "phone"), "555");

  // Removed by the other program: a conflict, and nothing is made again.
  std::filesystem::remove(ws.at(service_test::record_path(EntityType::Person, kAda)));
  Result<WorkspaceWriteResult> gone =
      write_record_update(state, EntityType::Person, *seen, rename("Ada L."));
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(), CommandError::conflict(std::string(kQueuedConflictMessage)));
  EXPECT_FALSE(ws.exists(service_test::record_path(EntityType::Person, kAda)));
}

// A hook fires once, right after the first ReadBeneath of Ada's file, and rewrites the file with
// another name but the same revision 3. pending() of 0 shows it fired. The write is conditional on
// what was read, so it answers Conflict and the synced name stays, even though the revision did
// not change.
TEST_F(RecordUpdateTest, AChangeRightBeforeTheWriteIsStillCaught) {
  put_ada();
  // The file is read once as the base of the update and once more by the write itself;
  // the other program acts between the two.
  auto hooked = std::make_shared<HookFileSystem>(real);
  // A separate state over the hooked file system, so that only this state's reads trigger the
  // hook.
  AppState racing(std::string(records_test::kDevice), hooked, WorkspaceServiceOptions{false});
  ASSERT_TRUE(racing.workspace().connect_workspace(ws.path()).ok());
  Result<IndexedSnapshot> snapshot = IndexedSnapshot::load(racing.workspace());
  ASSERT_TRUE(snapshot.ok());
  const EntityDocument* seen = snapshot->find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);
  hooked->on(HookFileSystem::When::After, FsOp::ReadBeneath,
             path_ends_with(std::string(kAda) + ".md"), 1,
             [&] { ws.put(record(EntityType::Person, kAda, "Ada (synced)", 3)); });

  Result<WorkspaceWriteResult> written =
      write_record_update(racing, EntityType::Person, *seen, rename("Ada L."));
  EXPECT_EQ(hooked->pending(), 0u);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().code, ErrorCode::Conflict);
  EXPECT_EQ(field(stored(EntityType::Person, kAda).document, "name"), "Ada (synced)");
}

// A create queued with precondition absent is replaced by the update, not joined: one row remains,
// still absent and at revision 1. After replay, the file has both the new name and the create's
// phone 123.
TEST_F(RecordUpdateTest, AnUpdateOfAQueuedCreateReplacesItAndKeepsItsFields) {
  refuse_writes();
  EntityMutation create = workspace_test::setting(
      workspace_test::envelope("person", kAda, 1),
      {{"name", json::Value("Ada")}, {"phone", json::Value("123")}});
  ASSERT_TRUE(state.workspace()
                  .apply_workspace_mutation(
                      WriteEntityOperation{EntityType::Person, create, WritePrecondition::absent()})
                  .value()
                  .is_queued());

  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);
  Result<WriteMeta> meta = finish_batch_update(state, EntityType::Person, *seen, rename("Ada L."));
  ASSERT_TRUE(meta.ok()) << meta.error().message;
  EXPECT_EQ(meta->persistence, Persistence::PendingWorkspace);

  const std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 1u);
  const auto write = std::get<WriteEntityOperation>(decoded(rows[0]));
  EXPECT_EQ(write.precondition, WritePrecondition::absent());
  EXPECT_EQ(write.mutation.envelope.revision, 1u);

  accept_writes();
  ASSERT_TRUE(state.workspace().retry_queued_writes().ok());
  const StoredEntity after = stored(EntityType::Person, kAda);
  EXPECT_EQ(field(after.document, "name"), "Ada L.");
  EXPECT_EQ(field(after.document, "phone"), "123");
}

// The queued phone change is still waiting when the snapshot is taken, so the snapshot shows 999.
// The update replaces it, and with the folder taking writes again it commits. No rows are left,
// and revision 4 holds the new name and phone 999 together.
TEST_F(RecordUpdateTest, AnUpdateOfAQueuedUpdateKeepsItsPrecondition) {
  put_ada(3);
  ASSERT_FALSE(queue_phone_change().empty());
  accept_writes();  // the folder is back, but the queue has not been replayed yet

  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(field(*seen, "phone"), "999");
  Result<WriteMeta> meta = finish_batch_update(state, EntityType::Person, *seen, rename("Ada L."));
  ASSERT_TRUE(meta.ok()) << meta.error().message;
  EXPECT_EQ(meta->persistence, Persistence::Committed);
  EXPECT_TRUE(pending_rows().empty());
  const StoredEntity after = stored(EntityType::Person, kAda);
  EXPECT_EQ(after.version.revision, 4u);
  EXPECT_EQ(field(after.document, "name"), "Ada L.");
  EXPECT_EQ(field(after.document, "phone"), "999");
}

// A record whose queued write another computer's change keeps from landing is held: a save
// of it is built on the folder's record, waits behind the held write without replacing it,
// and says so in a warning of its own.
TEST_F(RecordUpdateTest, AnUpdateOfAHeldRecordWaitsBehindTheHeldWriteWithAWarningOfItsOwn) {
  // The other computer's revision 4 keeps the queued write from landing, so it is held. The
  // retry's result is not checked; only the held state matters.
  put_ada(3);
  const std::string held = queue_phone_change();
  accept_writes();
  // Another computer changed the file meanwhile: the queued write cannot land.
  ws.put(record(EntityType::Person, kAda, "Ada there", 4));
  (void)state.workspace().retry_queued_writes();
  const EntityVersion v4 = stored(EntityType::Person, kAda).version;

  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);
  // The new write goes behind the held one, giving two rows with the held one first. It is
  // conditional on revision 4 as stored now and carries revision 5. The file keeps the other
  // computer's name.
  expect_waits_behind_held(finish_batch_update(state, EntityType::Person, *seen, rename("Ada L.")));
  const std::vector<PendingOperationRow> rows = pending_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].operation_id, held);
  const auto behind = std::get<WriteEntityOperation>(decoded(rows[1]));
  EXPECT_EQ(behind.precondition, WritePrecondition::matches(v4));
  EXPECT_EQ(behind.mutation.envelope.revision, 5u);
  // The held write's phone is not copied into the write that waits behind it.
  EXPECT_EQ(behind.mutation.find_field("phone"), nullptr) << "carried over from the held write";
  EXPECT_EQ(field(stored(EntityType::Person, kAda).document, "name"), "Ada there");
}

// A row of the record that cannot be read (a later release's write, say) holds it too: the
// save says it waits behind that write, though the folder takes writes.
TEST_F(RecordUpdateTest, AnUpdateOfARecordHeldByAnUnreadableRowSaysItWaitsBehindIt) {
  // A raw row for Ada whose payload is not a readable write is put into the cache before
  // connecting. The save still answers pending with the held warning, although the folder accepts
  // writes.
  put_ada(3);
  storage_test::ScratchRoot data;
  const std::string cache_path = data.at("workspace-cache.sqlite3");
  {
    auto cache = open_cache_file(cache_path);
    ASSERT_TRUE(cache.ok()) << cache.error().message;
    cache_test::insert_raw_row(*cache, service_test::kWorkspaceA, "later", kAda,
                               "2000-01-01T00:00:00+00:00",
                               R"({"operation":"write_attachment_meta"})");
  }
  ASSERT_TRUE(state.workspace().connect_workspace(ws.path(), cache_path).ok());
  IndexedSnapshot snapshot = records();
  const EntityDocument* seen = snapshot.find(EntityType::Person, ada_id);
  ASSERT_NE(seen, nullptr);
  expect_waits_behind_held(finish_batch_update(state, EntityType::Person, *seen, rename("Ada L.")));
}

}  // namespace
}  // namespace quillory
