/*
 * Exercises batch_update_persons on a test workspace from records_test::WriteTest. Each test puts
 * records as JSON field objects, runs one batch, then checks either the stored fields rendered as
 * JSON text or the counts in PersonBatchResult, which are listed in the order requested, updated,
 * skipped, unreadable_ids. The fixture's field helper returns "<absent>" for a missing key, so a
 * removed field can be told apart from one stored as an empty value. The cases cover every field
 * change, tag edits, counting with repeated, unknown and deleted persons, unreadable files, queued
 * writes, and the array form of the payload.
 */
#include "features/people/person_batch_update.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using service_test::kAcme;
using service_test::kAda;
using service_test::kBob;
using service_test::kTag;

// A second tag, so that adding one tag and removing another can be checked in the same batch.
constexpr std::string_view kTag2 = "b1c2d3e4-0000-4000-8000-000000000002";

// The numeric id the commands take, derived from the UUID text; value() stops the test if the text
// does not parse.
int64_t number_of(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

class PersonBatchUpdateTest : public records_test::WriteTest {
 protected:
  // The record's fields are replaced by the parsed object as a whole; a malformed JSON text stops
  // the test at value().
  void put(EntityType kind, std::string_view id, std::string_view fields_json) {
    EntityDocument document = service_test::record(kind, id, "");
    document.fields = json::parse_json_value(fields_json).value().as_object();
    ws.put(document);
  }
  // Reads the stored person back (Person records only) and renders one field with write_free_json,
  // so a string keeps its quotes and a number has none.
  std::string field(std::string_view id, std::string_view key) {
    const EntityDocument document = stored(EntityType::Person, id).document;
    const json::Value* value = json::sorted_find(document.fields, key);
    if (value == nullptr) return "<absent>";
    std::string out;
    write_free_json(*value, out);
    return out;
  }
  // A payload that names only the ids and leaves every change unset.
  PersonBatchPayload for_ids(std::vector<int64_t> ids) {
    PersonBatchPayload payload;
    payload.person_ids = std::move(ids);
    return payload;
  }
};

// Both persons get every change. The levels 9, 0 and 9 clamp to 5, 1 and 5. The source is trimmed
// to "referral". An empty city is stored as an empty string. The title keeps its spaces. Tag
// number 4242 matches no tag and is dropped.
TEST_F(PersonBatchUpdateTest, AppliesEveryChangeTheDialogSends) {
  put(EntityType::Organization, kAcme, R"({"name":"Acme"})");
  put(EntityType::Tag, kTag, R"({"name":"A"})");
  put(EntityType::Tag, kTag2, R"({"name":"B"})");
  put(EntityType::Person, kAda,
      "{\"name\":\"Ada\",\"source\":\"old\",\"tag_ids\":[\"" + std::string(kTag) + "\",\"junk\"]}");
  put(EntityType::Person, kBob, "{\"name\":\"Bob\",\"tag_ids\":[\"" + std::string(kTag2) + "\"]}");

  PersonBatchPayload payload = for_ids({number_of(kAda), number_of(kBob)});
  payload.organization_id = number_of(kAcme);
  payload.closeness = 9;
  payload.trust_level = 0;
  payload.importance = 9;
  payload.add_tag_ids = std::vector<int64_t>{number_of(kTag2), 4242};
  payload.remove_tag_ids = std::vector<int64_t>{number_of(kTag)};
  payload.source = "  referral ";
  payload.city = "";
  payload.title = " CTO ";
  payload.relationship_type = "friend";
  payload.is_starred = true;
  Result<MutationResult<PersonBatchResult>> result = batch_update_persons(payload, state);
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Two requested, two updated, none skipped and none unreadable.
  EXPECT_EQ(result->data, (PersonBatchResult{2, 2, 0, {}}));
  EXPECT_EQ(result->persistence, Persistence::Committed);

  const std::string org = "\"" + std::string(kAcme) + "\"";
  const std::string tag2 = "\"" + std::string(kTag2) + "\"";
  for (std::string_view id : {kAda, kBob}) {
    EXPECT_EQ(field(id, "organization_id"), org);
    EXPECT_EQ(field(id, "closeness"), "5");
    EXPECT_EQ(field(id, "trust_level"), "1");
    EXPECT_EQ(field(id, "importance"), "5");
    EXPECT_EQ(field(id, "source"), "\"referral\"");
    EXPECT_EQ(field(id, "city"), "\"\"");
    EXPECT_EQ(field(id, "title"), "\" CTO \"");
    EXPECT_EQ(field(id, "relationship_type"), "\"friend\"");
    EXPECT_EQ(field(id, "is_starred"), "true");
  }
  // For Ada, kTag is removed, "junk" names no number and stays in place, and kTag2 is appended at
  // the end. Bob already holds kTag2, so it is not added a second time.
  EXPECT_EQ(field(kAda, "tag_ids"), "[\"junk\"," + tag2 + "]");
  EXPECT_EQ(field(kBob, "tag_ids"), "[" + tag2 + "]");
}

// Removing Ada's only tag leaves an empty list, which removes the key rather than storing []. A
// source of one space trims to nothing, so it is removed as well.
TEST_F(PersonBatchUpdateTest, RemovingTheLastTagRemovesTheKeyAndBlankSourceRemovesIt) {
  put(EntityType::Tag, kTag, R"({"name":"A"})");
  put(EntityType::Person, kAda,
      "{\"name\":\"Ada\",\"source\":\"x\",\"tag_ids\":[\"" + std::string(kTag) + "\"]}");
  PersonBatchPayload payload = for_ids({number_of(kAda)});
  payload.remove_tag_ids = std::vector<int64_t>{number_of(kTag)};
  payload.source = " ";
  ASSERT_TRUE(batch_update_persons(payload, state).ok());
  EXPECT_EQ(field(kAda, "tag_ids"), "<absent>");
  EXPECT_EQ(field(kAda, "source"), "<absent>");
}

// The cases run in order on the same workspace, so each one sees the writes of the cases before
// it. The "delete" case removes Ada, and that is why the last case skips her.
TEST_F(PersonBatchUpdateTest, CountsTable) {
  put(EntityType::Person, kAda, R"({"name":"Ada"})");
  put(EntityType::Person, kBob, R"({"name":"Bob"})");
  struct Case {
    const char* what;
    PersonBatchPayload payload;
    PersonBatchResult counts;
  };
  // Builds a payload for the ids and then lets the given lambda set the change.
  auto with = [&](std::vector<int64_t> ids, auto change) {
    PersonBatchPayload p = for_ids(std::move(ids));
    change(p);
    return p;
  };
  // "No change at all" still counts both persons as updated. The unknown number 77 is skipped but
  // is not listed as unreadable. A person named twice counts as updated twice, although only the
  // first naming writes.
  const Case cases[] = {
      {"empty", for_ids({}), {0, 0, 0, {}}},
      {"no change at all", for_ids({number_of(kAda), number_of(kBob)}), {2, 2, 0, {}}},
      {"unknown id", for_ids({number_of(kAda), 77}), {2, 1, 1, {}}},
      {"named twice", with({number_of(kAda), number_of(kAda)}, [](PersonBatchPayload& p) { p.city = "X"; }),
       {2, 2, 0, {}}},
      {"delete false is an update", with({number_of(kBob)}, [](PersonBatchPayload& p) { p.delete_persons = false; }),
       {1, 1, 0, {}}},
      {"delete", with({number_of(kAda), number_of(kAda)}, [](PersonBatchPayload& p) {
         // When delete_persons is true, the other fields are not applied. The second naming of Ada
         // is not counted as updated, so the counts are two requested, one updated and one
         // skipped.
         p.delete_persons = true;
         p.relationship_type = "ignored";
       }),
       {2, 1, 1, {}}},
      {"deleted person is skipped", for_ids({number_of(kAda)}), {1, 0, 1, {}}},
  };
  for (const Case& c : cases) {
    Result<MutationResult<PersonBatchResult>> result = batch_update_persons(c.payload, state);
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result->data, c.counts) << c.what;
  }
  // No case sets relationship_type on Bob, and "ignored" went only to the delete, so Bob still
  // lacks the key.
  EXPECT_EQ(field(kBob, "relationship_type"), "<absent>");
}

// Persons whose files cannot be read are skipped, and the answer says which: the page can
// name them and say why. That holds whether the reads still show them (the write's own read
// of the file fails) or the folder's scan already found their files unreadable; a person
// skipped for another reason (a number no record has) is not among them.
TEST_F(PersonBatchUpdateTest, SaysWhichPersonsWereSkippedBecauseTheirFilesCannotBeRead) {
  // Runs twice. In one pass the files fail only when read again, while the snapshot still lists
  // them. In the other pass they are rewritten, so the folder's scan meets them unreadable. Faults
  // are cleared at the start of each pass so the puts and the size check can read. kAcme is used
  // here as the UUID of a third person.
  for (const bool scanned : {false, true}) {
    SCOPED_TRACE(scanned ? "the scan found them unreadable" : "the reads still show them");
    fs->clear_faults();
    put(EntityType::Person, kAda, R"({"name":"Ada"})");
    put(EntityType::Person, kBob, R"({"name":"Bob"})");
    put(EntityType::Person, kAcme, R"({"name":"Acme Jones"})");
    // All three persons are visible before any fault is set.
    ASSERT_EQ(records().snapshot().documents.size(), 3u);
    for (std::string_view id : {kAda, kBob}) {
      const std::string path = service_test::record_path(EntityType::Person, id);
      for (FsOp op : {FsOp::ReadFile, FsOp::ReadBeneath}) {
        // Every ReadFile and ReadBeneath on a path that contains this person's record path fails
        // with EACCES.
        fs->fail_always(op, EACCES, path_contains(path));
      }
      // Written again, the file is one the next read of the folder looks at anew.
      if (scanned) put(EntityType::Person, id, R"({"name":"changed"})");
    }
    // The number 77 has no record, so it is skipped without being listed. Ada and Bob are listed
    // in the order they were requested.
    PersonBatchPayload payload = for_ids({number_of(kAda), 77, number_of(kBob), number_of(kAcme)});
    payload.city = "Rome";
    Result<MutationResult<PersonBatchResult>> result = batch_update_persons(payload, state);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(to_json_text(result->data.value()),
              R"({"requested":4,"updated":1,"skipped":3,"unreadable_ids":[)" +
                  std::to_string(number_of(kAda)) + "," + std::to_string(number_of(kBob)) + "]}");
    // The one readable person is still written: the failed persons do not stop the rest of the
    // batch.
    EXPECT_EQ(field(kAcme, "city"), "\"Rome\"");
  }
}

// With writes refused, each person's write is queued and still counts as updated. The summary
// reports PendingWorkspace, carries one warning for both queued writes, and sets an operation id.
TEST_F(PersonBatchUpdateTest, QueuedWritesAreSummedUp) {
  put(EntityType::Person, kAda, R"({"name":"Ada"})");
  put(EntityType::Person, kBob, R"({"name":"Bob"})");
  refuse_writes();
  PersonBatchPayload payload = for_ids({number_of(kAda), number_of(kBob)});
  payload.city = "Rome";
  Result<MutationResult<PersonBatchResult>> result = batch_update_persons(payload, state);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->data, (PersonBatchResult{2, 2, 0, {}}));
  EXPECT_EQ(result->persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(result->warnings.size(), 1u);
  EXPECT_EQ(result->warnings[0].message, "已在本机保存 2 项操作，将在 Workspace 恢复可写后自动重试。");
  EXPECT_TRUE(result->operation_id.has_value());
}

// In the array form, person_ids comes first, delete_persons is the twelfth element, and source is
// the thirteenth, placed after delete_persons.
TEST(PersonBatchPayloadShape, SourceIsAppendedAfterDelete) {
  // The array form: person_ids ... delete, source.
  Result<PersonBatchPayload, std::string> decoded = decode_json<PersonBatchPayload>(
      json::parse_json_value(R"([[5],null,null,null,null,null,null,null,null,null,null,false,"vcf"])").value());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->person_ids, std::vector<int64_t>{5});
  EXPECT_EQ(decoded->delete_persons, false);
  EXPECT_EQ(decoded->source, "vcf");
}

}  // namespace
}  // namespace quillory
