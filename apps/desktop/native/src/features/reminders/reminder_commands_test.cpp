/*
 * Exercises the reminder commands against a workspace fixture whose clock and zone each test sets,
 * with a recording notifier installed in place of the default. put_reminder writes reminders
 * straight into the workspace as JSON, and list_reminders reads them back. The tests therefore
 * check stored status, effective status, filters, sort order and link resolution as the commands
 * see them. Write tests also inspect stored fields and revisions, the recorded notices, and the
 * errors for a missing id or for a file rewritten during a command.
 */
#include "features/reminders/reminder_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/interactions/activity_command_fixture.h"
#include "features/reminders/reminder_notice.h"

namespace quillory {
namespace {

using namespace activity_test;

// Builds a typed query or payload from JSON text with the fixture's decoder.
template <class T>
T from_json(std::string_view json_text) {
  return testing::decoded<T>(json_text);
}

// Titles in page order, which is how the tests compare sort results.
std::vector<std::string> titles(const Page<ReminderView>& page) {
  std::vector<std::string> out;
  for (const ReminderView& view : page.items) out.push_back(view.title);
  return out;
}

// Keeps the notices instead of showing them.
class RecordingNotifier final : public ReminderNotifier {
 public:
  // Joins title and body with a bar, so one string checks both.
  void notify(std::string_view title, std::string_view body) override {
    notices.push_back(std::string(title) + "|" + std::string(body));
  }
  std::vector<std::string> notices;
};

class ReminderCommandsTest : public ActivityCommandTest {
 protected:
  void SetUp() override {
    ActivityCommandTest::SetUp();
    // The notifier slot is process-wide, so each test installs its own recorder before running.
    install_reminder_notifier(notifier);
  }
  // nullptr puts a StreamNotifier back, so no recorder outlives its test.
  void TearDown() override { install_reminder_notifier(nullptr); }

  void put_reminder(std::string_view id, std::string_view title, std::string_view status, std::string_view due_at,
                    std::string_view more = "") {
    // more is spliced in raw before the closing brace, so it must begin with a comma. The reminder
    // type is always the same.
    put("reminder", id,
        std::string(R"({"title":")") + std::string(title) + R"(","reminder_type":"跟进","status":")" +
            std::string(status) + R"(","due_at":")" + std::string(due_at) + "\"" + std::string(more) + "}");
  }
  Page<ReminderView> list(std::string_view query_json) {
    return value(list_reminders(from_json<ReminderQuery>(query_json), state));
  }
  // Finds the id in an unfiltered list, so list_reminders computes the effective status at the
  // fixture's current clock. missing means no view had that number.
  std::string effective(std::string_view id) {
    for (const ReminderView& view : list("{}").items) {
      if (view.id == number(id)) return view.effective_status;
    }
    return "missing";
  }

  std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
};

// The clock and the zone are the computer's; a test chooses both.
TEST_F(ReminderCommandsTest, EffectiveStatusFollowsTheInjectedClockAndZone) {
  put_reminder(kFirst, "bare day", "pending", "2026-12-14");
  put_reminder(kSecond, "eight east", "pending", "2026-12-14T08:00:00+08:00");
  put_reminder(kThird, "done", "completed", "2026-12-01");
  struct Case {
    std::string_view now;
    int32_t offset;
    std::string_view bare_day;
    std::string_view eight_east;
  };
  // A bare day turns overdue at its local midnight, so at 00:30Z it has passed in UTC+8 but is
  // still ahead in UTC−5, while the +08:00 time, 00:00Z, has passed in both. The rows one second
  // either side of 16:00Z the day before test the UTC+8 midnight edge. The row just after 05:00Z
  // tests the UTC−5 edge.
  const Case cases[] = {
      {"2026-12-14T00:30:00Z", kEast8, "overdue", "overdue"},
      {"2026-12-14T00:30:00Z", kWest5, "pending", "overdue"},
      {"2026-12-13T15:59:59Z", kEast8, "pending", "pending"},
      {"2026-12-13T16:00:01Z", kEast8, "overdue", "pending"},
      {"2026-12-14T05:00:01Z", kWest5, "overdue", "overdue"},
  };
  for (const Case& c : cases) {
    set_clock(c.now, c.offset);
    EXPECT_EQ(effective(kFirst), c.bare_day) << c.now << " " << c.offset;
    EXPECT_EQ(effective(kSecond), c.eight_east) << c.now << " " << c.offset;
    EXPECT_EQ(effective(kThird), "completed");
  }
}

TEST_F(ReminderCommandsTest, ListFiltersByStoredStatusAndParsedLinks) {
  put_people();
  // The same UUID written braced, written undashed, and prefixed with urn:uuid each count as links
  // to the record. Text that is no UUID links nothing.
  const std::string ada_braced = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
  put_reminder(kFirst, "a", "pending", "2026-12-20", R"(,"person_id":")" + ada_braced + R"(","project_id":"urn:uuid:)" +
                                                        std::string(kPlan) + "\"");
  put_reminder(kSecond, "b", "completed", "2026-12-01", R"(,"person_id":"0f8fad5bd9cb469fa16570867728950e")");
  put_reminder(kThird, "c", "pending", "2026-12-01", R"(,"person_id":"not a uuid")");
  struct Case {
    std::string query;
    std::vector<std::string> titles;
  };
  // b and c share a due text and keep their snapshot order ahead of the later a. The overdue
  // filter finds nothing because it compares the stored status.
  const Case cases[] = {
      {"{}", {"b", "c", "a"}},
      {R"({"status":"pending"})", {"c", "a"}},
      {R"({"status":"overdue"})", {}},
      {"{\"person_id\":" + std::to_string(number(kAda)) + "}", {"b", "a"}},
      {"{\"project_id\":" + std::to_string(number(kPlan)) + "}", {"a"}},
      {"{\"person_id\":" + std::to_string(number(kAda)) + R"(,"status":"completed"})", {"b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(titles(list(c.query)), c.titles) << c.query;
  // items[1] is a, since c sorts ahead of it. Its links come back as the brief forms of the linked
  // person and project.
  const ReminderView a = list(R"({"status":"pending"})").items[1];
  EXPECT_EQ(a.person, (PersonBrief{number(kAda), "Ada", "preset:cartoon-3"}));
  EXPECT_EQ(a.project, (NamedRef{number(kPlan), "Plan"}));
}

TEST_F(ReminderCommandsTest, ListSortsByInstantEmptyLastAndNeverPages) {
  put_reminder(kFirst, "empty", "pending", "");
  put_reminder(kSecond, "utc", "pending", "2026-12-14T01:00:00Z");
  put_reminder(kThird, "east", "pending", "2026-12-14T08:30:00+08:00");  // 00:30Z, earlier
  put_reminder(kFourth, "bare", "pending", "2026-12-14");                // 2026-12-13T16:00Z
  put_reminder(kFifth, "text", "pending", "2026-12-14T00:45");           // no time: by bytes
  const Page<ReminderView> page = list("{}");
  // The offsetless text lands between 00:30Z and 01:00Z, and the empty due text comes last.
  EXPECT_EQ(titles(page), (std::vector<std::string>{"bare", "east", "text", "utc", "empty"}));
  EXPECT_EQ(page.total, 5);
  // limit reports the default of 50 even though nothing was cut.
  EXPECT_EQ(page.limit, 50);
  EXPECT_EQ(page.offset, 0);
}

TEST_F(ReminderCommandsTest, ManyMatchesAreAllReturned) {
  // 120 matches exceed the default limit of 50, so an unpaged answer must hold more than one
  // page's worth.
  for (int i = 0; i < 120; ++i) {
    char id[37];
    // Each id differs only in its counter digits, which gives 120 distinct 36-character UUID texts
    // plus the terminator.
    std::snprintf(id, sizeof id, "a0%06d-0000-4000-8000-000000000000", i + 1);
    put_reminder(id, "r", "pending", "2027-01-01");
  }
  const Page<ReminderView> page = list("{}");
  EXPECT_EQ(page.items.size(), 120u);
  EXPECT_EQ(page.total, 120);
  EXPECT_EQ(page.limit, 50);
}

TEST_F(ReminderCommandsTest, CreateResolvesLinksAndDefaultsThePending) {
  put_people();
  // The organization field is given a person's number, which names no organization, so create
  // drops that link and keeps the others.
  const MutationResult<ReminderView> created = value(create_reminder(
      from_json<ReminderPayload>("{\"title\":\"Call\",\"reminder_type\":\"跟进\",\"due_at\":\"2026-12-15\",\"person_id\":" +
                               std::to_string(number(kAda)) + ",\"organization_id\":" + std::to_string(number(kAda)) +
                               ",\"project_id\":" + std::to_string(number(kPlan)) + "}"),
      state));
  ASSERT_TRUE(created.data.has_value());
  const ReminderView& view = *created.data;
  EXPECT_EQ(view.status, "pending");
  EXPECT_EQ(view.effective_status, "pending");
  EXPECT_EQ(view.person_id, number(kAda));
  EXPECT_EQ(view.organization_id, std::nullopt);  // names a person, not an organization
  EXPECT_EQ(view.organization, std::nullopt);
  EXPECT_EQ(view.project, (NamedRef{number(kPlan), "Plan"}));
  // Both stamps are the fixture clock's instant, written with an explicit +00:00 offset.
  EXPECT_EQ(view.created_at, "2026-12-14T00:30:00+00:00");
  EXPECT_EQ(view.updated_at, "2026-12-14T00:30:00+00:00");
  const Page<ReminderView> listed = list("{}");
  ASSERT_EQ(listed.items.size(), 1u);
  // The view returned by create equals the one a later list builds from the stored record.
  EXPECT_EQ(listed.items[0], view);
}

TEST_F(ReminderCommandsTest, UpdateKeepsStatusAndUnresolvedLinksRemovesOmittedOnes) {
  put_people();
  put_reminder(kFirst, "old", "completed", "2026-12-01",
               R"(,"notes":"n","person_id":")" + std::string(kAda) + R"(","project_id":")" + std::string(kPlan) +
                   R"(","created_at":"2026-01-01T00:00:00+00:00")");
  // The payload omits status, notes and project_id, and sends a person number that names nobody.
  const MutationResult<ReminderView> updated = value(update_reminder(
      number(kFirst),
      from_json<ReminderPayload>(R"({"title":"new","reminder_type":"生日","due_at":"2026-12-20","person_id":999})"),
      state));
  ASSERT_TRUE(updated.data.has_value());
  // An omitted status is kept, unlike omitted notes and links.
  EXPECT_EQ(updated.data->status, "completed");
  EXPECT_EQ(updated.data->person_id, number(kAda));  // 999 names nobody: the link stays
  EXPECT_EQ(updated.data->project_id, std::nullopt);  // not sent: removed
  EXPECT_EQ(updated.data->notes, std::nullopt);
  // An update leaves created_at as stored.
  EXPECT_EQ(updated.data->created_at, "2026-01-01T00:00:00+00:00");
  EXPECT_EQ(stored_field(EntityType::Reminder, kFirst, "project_id"), "absent");
  EXPECT_EQ(stored_field(EntityType::Reminder, kFirst, "notes"), "absent");
  EXPECT_EQ(stored_field(EntityType::Reminder, kFirst, "person_id"), "\"" + std::string(kAda) + "\"");
  // One update after the stored put gives revision 2.
  EXPECT_EQ(stored(EntityType::Reminder, kFirst).version.revision, 2u);
}

TEST_F(ReminderCommandsTest, CreateSnoozeCompleteIgnore) {
  const MutationResult<ReminderView> created = value(create_reminder(
      from_json<ReminderPayload>(R"({"title":"Call Li","reminder_type":"跟进","due_at":"2026-12-13T09:00:00+08:00"})"),
      state));
  ASSERT_TRUE(created.data.has_value());
  const int64_t id = created.data->id;
  // The due time is before the fixture's clock, so the new pending reminder already reads overdue.
  EXPECT_EQ(created.data->effective_status, "overdue");

  const MutationResult<ReminderView> completed = value(complete_reminder(id, state));
  EXPECT_EQ(completed.data->status, "completed");
  // The notice carries the stored title.
  EXPECT_EQ(notifier->notices, (std::vector<std::string>{"提醒已完成|「Call Li」已标记为完成"}));

  // A snooze reopens even a completed reminder.
  const MutationResult<ReminderView> snoozed =
      value(snooze_reminder(id, from_json<SnoozePayload>(R"({"due_at":"2026-12-15T09:00:00+08:00"})"), state));
  EXPECT_EQ(snoozed.data->status, "pending");
  EXPECT_EQ(snoozed.data->effective_status, "pending");
  EXPECT_EQ(snoozed.data->due_at, "2026-12-15T09:00:00+08:00");

  const MutationResult<ReminderView> ignored = value(ignore_reminder(id, state));
  EXPECT_EQ(ignored.data->status, "ignored");
  // The list shows the stored ignored status, since effective status differs from the stored one
  // only for pending.
  EXPECT_EQ(list("{}").items[0].status, "ignored");

  EXPECT_EQ(value(delete_reminder(id, state)).persistence, Persistence::Committed);
  EXPECT_TRUE(list("{}").items.empty());
}

TEST_F(ReminderCommandsTest, MissingReminderFailsEveryCommandWithoutANotice) {
  // Id 7 names no reminder. Every command, delete included, fails with the same message and the
  // same error fields.
  const std::vector<CommandError> failures = {
      error(update_reminder(7, from_json<ReminderPayload>(R"({"title":"t","reminder_type":"t","due_at":"t"})"), state)),
      error(ignore_reminder(7, state)),
      error(snooze_reminder(7, from_json<SnoozePayload>(R"({"due_at":"t"})"), state)),
      error(complete_reminder(7, state)),
      error(delete_reminder(7, state)),
  };
  for (const CommandError& failure : failures) {
    EXPECT_EQ(failure.message, "提醒不存在或已被删除。");
    EXPECT_EQ(failure.code, ErrorCode::Internal);
    EXPECT_FALSE(failure.retryable);
  }
  // complete_reminder fails before its lambda runs, so no notice is recorded.
  EXPECT_TRUE(notifier->notices.empty());
}

TEST_F(ReminderCommandsTest, TheNoticeComesEvenWhenTheWriteFails) {
  put_reminder(kFirst, "", "pending", "2026-12-01");
  // Another program rewrites the file right after the command read its version.
  auto hooked = std::make_shared<workspace_test::HookFileSystem>(real);
  // A separate AppState on the hooking file system, connected to the same workspace path.
  AppState racing(std::string(records_test::kDevice), hooked, WorkspaceServiceOptions{false});
  ASSERT_TRUE(racing.workspace().connect_workspace(ws.path()).ok());
  // The hook fires once, right after the first read beneath the reminder's file, and rewrites that
  // file. The command's later write then meets a newer version than the one it read.
  hooked->on(workspace_test::HookFileSystem::When::After, FsOp::ReadBeneath,
             path_ends_with(std::string(kFirst) + ".json"), 1,
             [&] { put_reminder(kFirst, "changed elsewhere", "pending", "2026-12-02"); });
  const CommandError failure = error(complete_reminder(number(kFirst), racing));
  EXPECT_EQ(failure.code, ErrorCode::Conflict);
  // The notice was already sent before the write failed, carrying the empty title as read.
  EXPECT_EQ(notifier->notices, (std::vector<std::string>{"提醒已完成|「」已标记为完成"}));
}

TEST_F(ReminderCommandsTest, TodayAndOverdueTakeTheLocalDay) {
  // UTC−5: today is 2026-12-13 until 05:00Z on the 14th.
  set_clock("2026-12-14T00:30:00Z", kWest5);
  put_reminder(kFirst, "due this evening", "pending", "2026-12-13T21:00:00-05:00");
  put_reminder(kSecond, "due this morning", "pending", "2026-12-13T09:00:00-05:00");
  put_reminder(kThird, "done today", "completed", "2026-12-13T10:00:00Z");
  put_reminder(kFourth, "utc today", "pending", "2026-12-14T01:00:00Z");  // 20:00 local on the 13th
  put_reminder(kFifth, "tomorrow", "pending", "2026-12-14");
  put_reminder(kSixth, "long ago", "ignored", "2026-01-01");
  // Today takes every reminder, of any status, whose due instant falls on the local day in UTC−5,
  // in due order. The next day's bare date and the old ignored reminder are left out.
  EXPECT_EQ(titles(value(list_today_reminders(state))),
            (std::vector<std::string>{"done today", "due this morning", "utc today", "due this evening"}));
  // Only the pending reminder already past is overdue. The evening one and the 01:00Z one are
  // still ahead at 19:30 local, and the completed one is excluded by its status.
  EXPECT_EQ(titles(value(list_overdue_reminders(state))), (std::vector<std::string>{"due this morning"}));
  for (const ReminderView& view : value(list_overdue_reminders(state)).items) {
    EXPECT_EQ(view.effective_status, "overdue");
  }
}

}  // namespace
}  // namespace quillory
