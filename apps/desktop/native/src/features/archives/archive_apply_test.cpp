/*
 * Tests apply_archive_to_person on a workspace fixture. SetUp stores a person and an archive whose
 * parsed_fields mix text, blank, non-text and unknown suggestions. Each test calls the command by
 * the numeric id of the archive's UUID and then reads the stored person back through person_field.
 * The cases are the default run without a payload, an overwrite run over chosen keys, blank
 * suggestions under overwrite, and the error sentences for a missing archive, an unreadable person
 * id and a missing person.
 */
#include "features/archives/archive_apply.h"

#include <gtest/gtest.h>

#include <string>

#include "json/writer.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using service_test::kAda;
using testing::stored_record;

constexpr std::string_view kNote = "886313e1-3b8a-4372-9b90-0c9aee199e5d";

// Turns UUID text into the numeric id the commands take; value() means text that does not parse
// fails right here, not inside the command.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }

class ArchiveApplyTest : public records_test::WriteTest {
 protected:
  void SetUp() override {
    // The person already holds phone "1" and an empty city, so a run without overwrite fills city
    // but must leave phone alone.
    ws.put(stored_record("person", kAda, R"({"name":"Ada","phone":"1","city":""})"));
    // The person_id here resolves to the Ada record, as the person_name check below shows. The
    // suggestions cover a padded city, a blank email, an organization, a phone that differs, a
    // title that is a number and a wechat account.
    ws.put(stored_record(
        "archive", kNote,
        R"({"title":"t","person_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","parsed_fields":{)"
        R"("city":" 上海 ","email":"","organization":"Acme","phone":"2","title":7,"wechat":"ada_wx"}})"));
    WriteTest::SetUp();
  }
  // Looks the key up among the stored person's fields on each call, so it sees what the command
  // wrote. A missing key answers the marker text "<absent>", which keeps absent apart from a
  // stored null.
  json::Value person_field(std::string_view key) {
    for (const json::Member& m : stored(EntityType::Person, kAda).document.fields) {
      if (m.key == key) return m.value;
    }
    return json::Value("<absent>");
  }
};

// Only text suggestions for the person's own text fields are taken, through the person
// update's rules; other keys and other values are passed over.
TEST_F(ArchiveApplyTest, OnlyTextFieldsOfThePersonTakeTextSuggestions) {
  auto applied = apply_archive_to_person(number(kNote), std::nullopt, state);
  ASSERT_TRUE(applied.ok()) << applied.error().message;
  // Applied keys come in key order. Phone is skipped because the person holds "1" and overwrite is
  // off, email because it is blank, title because 7 is not text, and organization because the
  // person has no such text field.
  EXPECT_EQ(applied->data->applied_fields, (std::vector<std::string>{"city", "wechat"}));
  EXPECT_EQ(applied->data->skipped_fields,
            (std::vector<std::string>{"email", "organization", "phone", "title"}));
  EXPECT_EQ(person_field("city"), json::Value("上海"));  // trimmed as an update trims
  EXPECT_EQ(person_field("phone"), json::Value("1"));
  EXPECT_EQ(person_field("organization"), json::Value("<absent>"));
  EXPECT_EQ(person_field("title"), json::Value("<absent>"));
  // The wechat suggestion must also appear in social_accounts, since the update keeps the two in
  // step.
  EXPECT_NE(json::to_compact(person_field("social_accounts")).find("ada_wx"), std::string::npos);
  EXPECT_TRUE(applied->data->archive.applied_at.has_value());
  EXPECT_EQ(applied->data->archive.person_name, "Ada");

  // Again: everything filled now, so nothing is applied and nothing written.
  const uint64_t revision = stored(EntityType::Archive, kNote).document.envelope.revision;
  auto again = apply_archive_to_person(number(kNote), std::nullopt, state);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->data->applied_fields.empty());
  EXPECT_EQ(stored(EntityType::Archive, kNote).document.envelope.revision, revision);
}

TEST_F(ArchiveApplyTest, OverwriteAndSelectedFields) {
  ArchiveApplyPayload payload;
  // A duplicate key is applied and reported once for each time it is listed. A key with no
  // suggestion goes to skipped.
  payload.selected_fields = std::vector<std::string>{"phone", "missing", "phone"};
  payload.overwrite = true;
  auto applied = apply_archive_to_person(number(kNote), payload, state);
  ASSERT_TRUE(applied.ok()) << applied.error().message;
  EXPECT_EQ(applied->data->applied_fields, (std::vector<std::string>{"phone", "phone"}));
  EXPECT_EQ(applied->data->skipped_fields, (std::vector<std::string>{"missing"}));
  EXPECT_EQ(person_field("phone"), json::Value("2"));
}

// With overwrite on, a suggestion of blanks only is skipped: it never erases what the person holds.
TEST_F(ArchiveApplyTest, BlankSuggestionsWriteNothingEvenWithOverwrite) {
  // The phone suggestion is only whitespace, while city is real text that replaces the person's
  // empty city.
  ws.put(stored_record("archive", "16fd2706-8baf-433b-82eb-8c7fada847da",
                       R"({"title":"t","person_id":"0F8FAD5B-D9CB-469F-A165-70867728950E",)"
                       R"("parsed_fields":{"phone":"  \t ","city":"杭州"}})"));
  ArchiveApplyPayload payload;
  payload.selected_fields = std::vector<std::string>{"phone", "city"};
  payload.overwrite = true;
  auto applied = apply_archive_to_person(number("16fd2706-8baf-433b-82eb-8c7fada847da"), payload, state);
  ASSERT_TRUE(applied.ok()) << applied.error().message;
  EXPECT_EQ(applied->data->applied_fields, (std::vector<std::string>{"city"}));
  EXPECT_EQ(applied->data->skipped_fields, (std::vector<std::string>{"phone"}));
  EXPECT_EQ(person_field("phone"), json::Value("1"));
  EXPECT_EQ(person_field("city"), json::Value("杭州"));
}

TEST_F(ArchiveApplyTest, MissingRecordsAnswerTheirSentences) {
  // Id 7 matches no record, so the missing-archive sentence comes back before any person is looked
  // at.
  EXPECT_EQ(apply_archive_to_person(7, std::nullopt, state).error().message, "档案不存在。");
  // A person_id that is not a UUID gives the invalid-id sentence. A well-formed UUID with no
  // person behind it gives the person-gone sentence.
  ws.put(stored_record("archive", "16fd2706-8baf-433b-82eb-8c7fada847da", R"({"person_id":"x"})"));
  ws.put(stored_record("archive", "6ba7b810-9dad-41d1-80b4-00c04fd430c8",
                       R"({"person_id":"5a8b7c6d-1e2f-4a3b-8c4d-5e6f7a8b9c0d"})"));
  EXPECT_EQ(apply_archive_to_person(number("16fd2706-8baf-433b-82eb-8c7fada847da"), std::nullopt, state)
                .error().message,
            "档案中的人物 ID 无效。");
  EXPECT_EQ(apply_archive_to_person(number("6ba7b810-9dad-41d1-80b4-00c04fd430c8"), std::nullopt, state)
                .error().message,
            "档案关联的人物不存在。");
}

}  // namespace
}  // namespace quillory
