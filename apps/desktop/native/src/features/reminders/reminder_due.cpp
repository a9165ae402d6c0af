#include "features/reminders/reminder_due.h"

namespace quillory {
namespace {

constexpr std::string_view kPending = "pending";

// "YYYY-MM-DD" of the UTC day.
std::string day_text(const Timestamp& now) {
  const std::string text = now.to_rfc3339();
  return text.substr(0, text.find('T'));
}

bool is_bare_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<Timestamp> due_instant(std::string_view due_at) {
  if (is_bare_date(due_at)) {
    // The parser checks the calendar (month length, leap years) for us.
    auto midnight = Timestamp::parse_rfc3339(std::string(due_at) + "T00:00:00Z");
    if (midnight.ok()) return midnight.value();
    return std::nullopt;
  }
  auto parsed = Timestamp::parse_rfc3339(due_at);
  if (!parsed.ok()) return std::nullopt;
  return parsed.value();
}

bool is_past_due(std::string_view due_at, const Timestamp& now) {
  if (due_at.empty()) return false;
  if (auto instant = due_instant(due_at)) return *instant < now;
  return due_at < std::string_view(now.to_rfc3339_offset());
}

bool is_due_on_day_of(std::string_view due_at, const Timestamp& now) {
  if (auto instant = due_instant(due_at)) return instant->days == now.days;
  return due_at.starts_with(day_text(now));
}

std::string effective_reminder_status(std::string_view status, std::string_view due_at,
                                      const Timestamp& now) {
  if (status != kPending) return std::string(status);
  return is_past_due(due_at, now) ? "overdue" : std::string(kPending);
}

}  // namespace quillory
