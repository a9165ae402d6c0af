/*
 * Decides a reminder's due state from its stored status and due text against one LocalTime
 * reading, which does the parsing and the comparing. Only the exact stored status pending can
 * become overdue.
 */
#include "features/reminders/reminder_due.h"

#include "records/record_readers.h"

namespace quillory {
namespace {

constexpr std::string_view kPending = "pending";

}  // namespace

bool is_past_due(std::string_view due_at, const LocalTime& local) {
  return local.is_before_now(due_at);
}

bool is_due_today(std::string_view due_at, const LocalTime& local) {
  // Empty text is never due today, though an empty prefix would otherwise match.
  if (due_at.empty()) return false;
  if (auto date = local.local_date_of(due_at)) return *date == local.today();
  // Text that names no instant falls back to a prefix test against today's date text.
  return due_at.starts_with(local.today());
}

std::string effective_reminder_status(std::string_view status, std::string_view due_at,
                                      const LocalTime& local) {
  if (status != kPending) return std::string(status);
  return is_past_due(due_at, local) ? "overdue" : std::string(kPending);
}

std::string effective_reminder_status(std::string_view status, std::string_view due_at,
                                      const Timestamp& now) {
  // Keeps the given instant but takes the zone of the current LocalTime, so a zone a test sets
  // steers this form too.
  return effective_reminder_status(status, due_at, LocalTime(now, LocalTime::current().zone()));
}

bool is_overdue_pending_reminder(const EntityDocument& reminder, const LocalTime& local) {
  return record_text(reminder, "status") == kPending && is_past_due(record_text(reminder, "due_at"), local);
}

bool is_open_reminder(const EntityDocument& reminder) {
  return record_text(reminder, "status") == kPending;
}

}  // namespace quillory
