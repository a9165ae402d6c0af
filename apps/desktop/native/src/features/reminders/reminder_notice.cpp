/*
 * Keeps one process-wide notifier behind a mutex and sends completion notices through it. The
 * default is a StreamNotifier that writes one prefixed line per notice to its stream. Install and
 * fetch lock the mutex, and notify runs on a shared_ptr copy after the lock is released.
 */
#include "features/reminders/reminder_notice.h"

#include <mutex>
#include <utility>

namespace quillory {
namespace {

std::mutex& notifier_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ReminderNotifier>& notifier_slot() {
  // A function-local static built on first use, so the slot holds a StreamNotifier until something
  // else is installed.
  static std::shared_ptr<ReminderNotifier> slot = std::make_shared<StreamNotifier>();
  return slot;
}

}  // namespace

std::string completion_notice_body(std::string_view reminder_title) {
  std::string body = "「";
  body += reminder_title;
  body += "」已标记为完成";
  return body;
}

std::string fallback_notice_line(std::string_view title, std::string_view body) {
  std::string line(kFallbackNoticePrefix);
  line += title;
  line += " - ";
  line += body;
  line += '\n';
  return line;
}

void StreamNotifier::notify(std::string_view title, std::string_view body) {
  const std::string line = fallback_notice_line(title, body);
  std::fwrite(line.data(), 1, line.size(), stream_);
  // Flushed after each line, so every notice reaches the stream as soon as it is written.
  std::fflush(stream_);
}

void install_reminder_notifier(std::shared_ptr<ReminderNotifier> notifier) {
  // Null restores the default, so the slot never holds an empty pointer.
  if (!notifier) notifier = std::make_shared<StreamNotifier>();
  std::lock_guard lock(notifier_mutex());
  notifier_slot() = std::move(notifier);
}

std::shared_ptr<ReminderNotifier> installed_reminder_notifier() {
  std::lock_guard lock(notifier_mutex());
  // Returns a copy of the shared_ptr, so a notifier replaced meanwhile stays alive until the call
  // on it ends.
  return notifier_slot();
}

void announce_reminder_completed(std::string_view reminder_title) {
  // Held only while the notifier is fetched, never while it works.
  installed_reminder_notifier()->notify(kCompletionNoticeTitle, completion_notice_body(reminder_title));
}

}  // namespace quillory
