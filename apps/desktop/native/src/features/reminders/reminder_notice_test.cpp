/*
 * Checks the two notice texts, then checks that announcing completed reminders sends each notice,
 * in call order, through the notifier installed at that moment. A temporary file takes the place
 * of standard error and is read back whole at the end.
 */
#include "features/reminders/reminder_notice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quillory {
namespace {

// What a stream received, read back from the start.
std::string contents(std::FILE* stream) {
  // Rewinds first because the notifier's writes left the position at the end. The loop then
  // appends chunks of up to 256 bytes until fread returns zero.
  std::rewind(stream);
  std::string text;
  char buffer[256];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, read);
  return text;
}

TEST(ReminderNoticeTest, FallbackLineIsOneLineInItsOwnWords) {
  EXPECT_EQ(completion_notice_body("Call Li"), "「Call Li」已标记为完成");
  EXPECT_EQ(fallback_notice_line(kCompletionNoticeTitle, completion_notice_body("Call Li")),
            "系统通知（未实现平台）：提醒已完成 - 「Call Li」已标记为完成\n");
  EXPECT_EQ(fallback_notice_line(kCompletionNoticeTitle, completion_notice_body("")),
            "系统通知（未实现平台）：提醒已完成 - 「」已标记为完成\n");
}

TEST(ReminderNoticeTest, WithoutAnInstalledNotifierTheLineGoesToTheStream) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  install_reminder_notifier(std::make_shared<StreamNotifier>(stream));
  announce_reminder_completed("Call Li");
  announce_reminder_completed("");
  // Uninstalls before reading, so the process notifier no longer holds the file that is closed
  // below.
  install_reminder_notifier(nullptr);
  EXPECT_EQ(contents(stream),
            "系统通知（未实现平台）：提醒已完成 - 「Call Li」已标记为完成\n"
            "系统通知（未实现平台）：提醒已完成 - 「」已标记为完成\n");
  std::fclose(stream);
  // Installing none brings back the standard-error notifier.
  ASSERT_NE(installed_reminder_notifier(), nullptr);
}

}  // namespace
}  // namespace quillory
