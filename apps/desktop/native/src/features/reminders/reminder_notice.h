#pragma once

// How the user hears that a reminder was completed. The desktop shell installs its
// platform's notifier at start-up; until then, and wherever there is no notification
// service, the notice goes to standard error as one line.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quillory {

inline constexpr std::string_view kCompletionNoticeTitle = "提醒已完成";
inline constexpr std::string_view kFallbackNoticePrefix = "系统通知（未实现平台）：";

class ReminderNotifier {
 public:
  virtual ~ReminderNotifier() = default;
  // Called from the command worker. Must not fail or throw: a notice never fails a command.
  virtual void notify(std::string_view title, std::string_view body) = 0;
};

// "「" + the reminder's title + "」已标记为完成".
std::string completion_notice_body(std::string_view reminder_title);
// "系统通知（未实现平台）：" + title + " - " + body + a line break.
std::string fallback_notice_line(std::string_view title, std::string_view body);

// Writes the fallback line to a stream, standard error by default, in one write.
class StreamNotifier final : public ReminderNotifier {
 public:
  explicit StreamNotifier(std::FILE* stream = stderr) : stream_(stream) {}
  void notify(std::string_view title, std::string_view body) override;

 private:
  std::FILE* stream_;
};

// The process's notifier. Installing none restores the standard-error one.
void install_reminder_notifier(std::shared_ptr<ReminderNotifier> notifier);
std::shared_ptr<ReminderNotifier> installed_reminder_notifier();

// The completion notice of one reminder through the installed notifier.
void announce_reminder_completed(std::string_view reminder_title);

}  // namespace quillory
