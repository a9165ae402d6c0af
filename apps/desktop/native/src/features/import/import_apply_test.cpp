/*
 * Runs apply_vcard_import against a test workspace and reads back what was stored. The fixture
 * seeds person files directly, builds "create" candidates, and reads one field or every person's
 * fields as compact JSON. The tests cover the three kinds of skip, field handling on create and
 * merge, the warnings, a conflict met in the middle of a batch, and writes queued while the
 * workspace refuses them.
 */
#include "features/import/import_apply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/reader.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using service_test::kAda;
using service_test::kBob;
using workspace_test::HookFileSystem;

// Gives the numeric id that a candidate's matched_person_id holds for the person with this UUID.
int64_t number_of(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

class ImportApplyTest : public records_test::WriteTest {
 protected:
  // Writes the file straight into the workspace, bypassing the import, so that merges have a
  // target. `fields_json` must parse to an object.
  void put(std::string_view id, std::string_view fields_json) {
    EntityDocument document = service_test::record(EntityType::Person, id, "");
    document.fields = json::parse_json_value(fields_json).value().as_object();
    ws.put(document);
  }
  // "<absent>" marks a missing key, distinct from a stored null, which prints as null.
  std::string field(std::string_view id, std::string_view key) {
    const EntityDocument document = stored(EntityType::Person, id).document;
    const json::Value* value = json::sorted_find(document.fields, key);
    if (value == nullptr) return "<absent>";
    std::string out;
    write_free_json(*value, out);
    return out;
  }
  // Every person file's fields, as compact JSON, in snapshot order.
  std::vector<std::string> persons() {
    std::vector<std::string> out;
    IndexedSnapshot snapshot = records();
    for (const DocumentRef& document : snapshot.snapshot().documents) {
      if (document->envelope.type != "person") continue;
      std::string text;
      write_free_json(json::Value(document->fields), text);
      out.push_back(text);
    }
    return out;
  }
  // Builds a "create" candidate like the one a preview gives an unmatched contact; selected keeps
  // its default of true.
  static VCardCandidate candidate(std::string name) {
    VCardCandidate c;
    c.name = std::move(name);
    c.default_action = "create";
    return c;
  }
  static ApplyImportPayload of(std::vector<VCardCandidate> candidates) {
    ApplyImportPayload payload;
    payload.candidates = std::move(candidates);
    return payload;
  }
};

TEST_F(ImportApplyTest, SkipsUnselectedBlankAndSkipCandidatesWithoutWriting) {
  VCardCandidate unselected = candidate("A");
  unselected.selected = false;
  VCardCandidate skip = candidate("C");
  skip.action = "skip";
  Result<MutationResult<ImportResult>> result =
      apply_vcard_import(of({unselected, candidate(" \u3000"), skip}), state);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->data, (ImportResult{0, 0, 0, 0, 3, {}}));
  // With no write at all, the result still reports Committed.
  EXPECT_EQ(result->persistence, Persistence::Committed);
  EXPECT_TRUE(persons().empty());
}

TEST_F(ImportApplyTest, CreatesWithTheCandidatesFieldsAsSent) {
  VCardCandidate c = candidate(" 张三 ");
  c.phone = "";
  c.notes = "n";
  c.organization = "Acme";
  c.action = "";  // neither merge nor skip: a new person
  c.matched_person_id = 7;
  VCardCandidate sourced = candidate("Li");
  sourced.source = "contacts";
  sourced.relationship_type = "friend";
  ApplyImportPayload payload = of({c, sourced});
  payload.default_relationship_type = "colleague";
  Result<MutationResult<ImportResult>> result = apply_vcard_import(payload, state);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->data, (ImportResult{2, 0, 0, 0, 0, {}}));
  const std::vector<std::string> stored = persons();
  ASSERT_EQ(stored.size(), 2u);
  // The order of the two new persons is not pinned, so each is picked out by its name.
  const std::string zhang = stored[0].find("张三") != std::string::npos ? stored[0] : stored[1];
  const std::string li = stored[0].find("张三") != std::string::npos ? stored[1] : stored[0];
  // The name stays untrimmed and the empty phone is kept, while organization and matched_person_id
  // leave no trace. "importance" is added by the create path; apply_candidate does not set it. The
  // first candidate gets the payload's relationship type, and the second keeps its own.
  EXPECT_EQ(zhang,
            "{\"importance\":3,\"name\":\" 张三 \",\"notes\":\"n\",\"phone\":\"\","
            "\"relationship_type\":\"colleague\",\"source\":\"vcard_import\"}");
  EXPECT_EQ(li,
            "{\"importance\":3,\"name\":\"Li\",\"relationship_type\":\"friend\",\"source\":\"contacts\"}");
}

TEST_F(ImportApplyTest, AMergeNeverWipesAStoredPhoneOrEmail) {
  put(kAda, R"({"name":"Ada","phone":"123","email":"a@x.cn","city":"Paris","source":"old"})");
  VCardCandidate c = candidate("Ada L.");
  c.action = "merge";
  c.matched_person_id = number_of(kAda);
  c.phone = "  ";
  c.email = "";
  c.city = " Rome ";
  ApplyImportPayload payload = of({c});
  payload.default_source = "vcf";
  Result<MutationResult<ImportResult>> result = apply_vcard_import(payload, state);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->data, (ImportResult{0, 1, 0, 0, 0, {}}));
  // The blank phone and e-mail leave the stored ones in place, the city is stored trimmed, and the
  // name and source are overwritten, the source from the payload's default.
  EXPECT_EQ(field(kAda, "phone"), "\"123\"");
  EXPECT_EQ(field(kAda, "email"), "\"a@x.cn\"");
  EXPECT_EQ(field(kAda, "city"), "\"Rome\"");
  EXPECT_EQ(field(kAda, "name"), "\"Ada L.\"");
  EXPECT_EQ(field(kAda, "source"), "\"vcf\"");
}

TEST_F(ImportApplyTest, WarningsForAMissingMergeTargetAndForTags) {
  VCardCandidate merge = candidate("Ghost");
  // Only default_action says merge here; with no explicit action, it decides.
  merge.default_action = "merge";
  merge.matched_person_id = 12345;
  VCardCandidate tagged = candidate("T");
  tagged.selected = false;
  // This candidate is unselected, yet its tags still raise the tags warning.
  tagged.tags = {"VIP"};
  Result<MutationResult<ImportResult>> result = apply_vcard_import(of({merge, tagged}), state);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->data,
            (ImportResult{0, 0, 0, 0, 2,
                          {"Ghost：未找到待合并人物，已跳过。", "标签导入暂未自动创建；人物数据已完成导入。"}}));
  EXPECT_TRUE(persons().empty());
}

TEST_F(ImportApplyTest, AFailedCandidateIsSkippedWithAWarningAndTheOthersStayWritten) {
  put(kAda, R"({"name":"Ada","phone":"1"})");
  put(kBob, R"({"name":"Bob"})");
  // A second AppState over the same workspace, with its file system wrapped so that a hook can
  // rewrite Ada's file with phone 2 right after it is read. The snapshot then holds phone 1 while
  // the file holds 2.
  auto hooked = std::make_shared<HookFileSystem>(real);
  AppState racing(std::string(records_test::kDevice), hooked, WorkspaceServiceOptions{false});
  ASSERT_TRUE(racing.workspace().connect_workspace(ws.path()).ok());
  // Ada's file changes right after the snapshot read it: her merge meets a conflict.
  hooked->on(HookFileSystem::When::After, FsOp::ReadBeneath,
             [](const std::string& path) { return path.ends_with(std::string(kAda) + ".md"); }, 1,
             [&] { put(kAda, R"({"name":"Ada","phone":"2"})"); });
  VCardCandidate first = candidate("New");
  VCardCandidate ada = candidate("Ada");
  ada.action = "merge";
  ada.matched_person_id = number_of(kAda);
  ada.city = "Rome";
  VCardCandidate bob = candidate("Bob");
  bob.action = "merge";
  bob.matched_person_id = number_of(kBob);
  bob.city = "Oslo";
  // The conflict on Ada does not stop the batch: New is created before it and Bob is merged after
  // it.
  Result<MutationResult<ImportResult>> result = apply_vcard_import(of({first, ada, bob}), racing);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->data,
            (ImportResult{1, 1, 0, 0, 1, {"Ada：导入失败，已跳过。待提交操作与当前 Workspace 版本冲突。"}}));
  // Ada keeps the hook's phone and gets no city, so her failed merge wrote nothing.
  EXPECT_EQ(field(kAda, "phone"), "\"2\"");
  EXPECT_EQ(field(kAda, "city"), "<absent>");
  EXPECT_EQ(field(kBob, "city"), "\"Oslo\"");
  EXPECT_EQ(persons().size(), 3u);
}

TEST_F(ImportApplyTest, QueuedWritesAreSummedUp) {
  // From here on the workspace refuses writes, so each accepted write is queued instead of
  // committed.
  refuse_writes();
  Result<MutationResult<ImportResult>> result =
      apply_vcard_import(of({candidate("A"), candidate("B")}), state);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->data.value().persons_created, 2);
  EXPECT_EQ(result->persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(result->warnings.size(), 1u);
  // The single warning gives the number of operations kept on this machine, here the two creates.
  EXPECT_EQ(result->warnings[0].message, "已在本机保存 2 项操作，将在 Workspace 恢复可写后自动重试。");
}

}  // namespace
}  // namespace quillory
