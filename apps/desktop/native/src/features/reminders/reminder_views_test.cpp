/*
 * Runs build_reminder_view against a snapshot that holds one person, one organization and one
 * project, with the clock fixed at noon UTC. It checks that links in any UUID spelling resolve,
 * that malformed or missing fields fall back to defaults without failing, and how the stored
 * status and due date decide the effective status.
 */
#include "features/reminders/reminder_views.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kGone = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kAcme = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kPlan = "886313e1-3b8a-5372-9b90-0c9aee199e5d";
constexpr std::string_view kCall = "16fd2706-8baf-433b-82eb-8c7fada847da";
constexpr std::string_view kReminder = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";

// Expected numbers are computed the same way the view computes them, from the parsed UUID, so no
// id is written out by hand.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }
Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

class ReminderViewsTest : public ::testing::Test {
 protected:
  IndexedSnapshot records = indexed_records({
      stored_record("person", kAda, R"({"name":"Ada"})"),
      stored_record("organization", kAcme, R"({"name":"Acme"})"),
      stored_record("project", kPlan, R"({"name":"Plan"})"),
  });
  // Noon UTC on 2024-05-01 fixes the clock, so due dates on either side of it give stable results.
  const LocalTime now{at("2024-05-01T12:00:00Z"), LocalZone::utc()};
};

// The four links use four spellings: braced capitals, no hyphens, plain, and a urn prefix. Each
// must give the same number as the plain form.
TEST_F(ReminderViewsTest, LinksByAnyUuidForm) {
  const EntityDocument reminder = stored_record(
      "reminder", kReminder,
      R"({"title":"t","reminder_type":"r","due_at":"2024-05-01T19:00:00+08:00","status":"pending",)"
      R"("notes":"n","created_at":"c","person_id":"{0F8FAD5B-D9CB-469F-A165-70867728950E}",)"
      R"("organization_id":"3d813cbb47fb42ba91df831e1593ac29",)"
      R"("interaction_id":"16fd2706-8baf-433b-82eb-8c7fada847da",)"
      R"("project_id":"urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d"})");
  const ReminderView view = build_reminder_view(reminder, records, now);
  EXPECT_EQ(view.id, number(kReminder));
  EXPECT_EQ(view.person_id, number(kAda));
  EXPECT_EQ(view.organization_id, number(kAcme));
  EXPECT_EQ(view.interaction_id, number(kCall));  // never looked up
  EXPECT_EQ(view.project_id, number(kPlan));
  // 19:00+08:00 is 11:00 UTC, an hour before now.
  EXPECT_EQ(view.status, "pending");
  EXPECT_EQ(view.effective_status, "overdue");
  EXPECT_EQ(view.notes, "n");
  EXPECT_EQ(view.created_at, "c");
  EXPECT_EQ(view.person, (PersonBrief{number(kAda), "Ada", std::nullopt}));
  EXPECT_EQ(view.organization, (NamedRef{number(kAcme), "Acme"}));
  EXPECT_EQ(view.project, (NamedRef{number(kPlan), "Plan"}));
}

TEST_F(ReminderViewsTest, MalformedRecordTakesTheDefaults) {
  // A deleted person keeps its number; a link that is no UUID shows null; a link to a
  // record of another kind finds nothing.
  const EntityDocument reminder = stored_record(
      "reminder", kReminder,
      R"({"title":null,"reminder_type":3,"due_at":"","status":"pending","notes":"",)"
      R"("person_id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","organization_id":"",)"
      R"("interaction_id":12,"project_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})");
  const ReminderView view = build_reminder_view(reminder, records, now);
  // A null title and a numeric reminder_type both read as the empty text.
  EXPECT_EQ(view.title, "");
  EXPECT_EQ(view.reminder_type, "");
  EXPECT_EQ(view.due_at, "");
  EXPECT_EQ(view.person_id, number(kGone));
  EXPECT_EQ(view.person, std::nullopt);
  // An empty text is no UUID, so the organization id is null, and the numeric interaction_id is
  // null as well.
  EXPECT_EQ(view.organization_id, std::nullopt);
  EXPECT_EQ(view.interaction_id, std::nullopt);
  // The project link holds the person's UUID. Its number is kept, but the lookup fails because it
  // searches only projects.
  EXPECT_EQ(view.project_id, number(kAda));
  EXPECT_EQ(view.project, std::nullopt);
  EXPECT_EQ(view.effective_status, "pending");
  // Stored empty notes show as null, not as an empty string.
  EXPECT_EQ(view.notes, std::nullopt);

  // An empty record still gives a complete view with its id taken from the envelope. The golden
  // string splices in whatever updated_at the view holds, since that value does not come from the
  // fields.
  const ReminderView empty = build_reminder_view(stored_record("reminder", kReminder, "{}"), records, now);
  EXPECT_EQ(to_json_text(empty),
            R"({"id":)" + std::to_string(number(kReminder)) +
                R"(,"title":"","reminder_type":"","due_at":"","person_id":null,"organization_id":null,)"
                R"("interaction_id":null,"project_id":null,"status":"","effective_status":"","notes":null,)"
                R"("created_at":"","updated_at":")" + empty.updated_at +
                R"(","person":null,"organization":null,"project":null})");
}

TEST_F(ReminderViewsTest, EffectiveStatusFollowsTheStoredStatus) {
  struct Case {
    std::string_view fields;
    std::string_view effective;
  };
  // Only a pending reminder that was due before noon on 2024-05-01 turns overdue. Completed,
  // ignored and snoozed keep their stored status whatever the date. A due date that is not text
  // reads as empty and leaves the reminder pending.
  const Case cases[] = {
      {R"({"status":"pending","due_at":"2024-04-30"})", "overdue"},
      {R"({"status":"pending","due_at":"2024-05-02"})", "pending"},
      {R"({"status":"completed","due_at":"2024-04-30"})", "completed"},
      {R"({"status":"ignored","due_at":"2024-04-30"})", "ignored"},
      {R"({"status":"snoozed","due_at":"2024-04-30"})", "snoozed"},
      {R"({"status":"pending","due_at":5})", "pending"},
  };
  // The fields text is streamed on failure so the failing row is named.
  for (const Case& c : cases) {
    EXPECT_EQ(build_reminder_view(stored_record("reminder", kReminder, c.fields), records, now)
                  .effective_status,
              c.effective)
        << c.fields;
  }
}

}  // namespace
}  // namespace quillory
