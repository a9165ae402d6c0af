/*
 * Turns record counts into Today-screen tips. count_reminder_days sorts pending reminders into
 * overdue and due today against a day number. needs_contact judges one person's last contact
 * against now, and a caller counts the persons it flags. build_insights then takes the streak,
 * that count and the reminder counts, and emits the tips in a fixed order.
 */
#include "features/insights/insight_tips.h"

#include <string>

#include "records/record_readers.h"

namespace quillory {
namespace {

// Only type, title, description and icon are set. action_label and action_route stay empty and are
// written as null.
InsightItem tip(std::string type, std::string title, std::string description, std::string icon) {
  InsightItem item;
  item.type = std::move(type);
  item.title = std::move(title);
  item.description = std::move(description);
  item.icon = std::move(icon);
  return item;
}

}  // namespace

ReminderDayCounts count_reminder_days(const std::vector<const EntityDocument*>& reminders,
                                      int64_t today) {
  ReminderDayCounts counts;
  for (const EntityDocument* reminder : reminders) {
    const json::Value* status = record_field(*reminder, "status");
    // The status check is exact and case-sensitive, so "Pending" or a missing status is skipped.
    if (status == nullptr || !status->is_string() || status->as_string() != "pending") continue;
    const json::Value* due_at = record_field(*reminder, "due_at");
    if (due_at == nullptr || !due_at->is_string()) continue;
    // The day comes from due_at as written, without shifting by its offset. In the test,
    // "2024-05-01T23:30:00-05:00" counts as 1 May (overdue on 2 May), although it is already 2 May
    // in UTC. Text with no day, such as "soon", is skipped.
    const std::optional<int64_t> day = written_day(due_at->as_string());
    if (!day) continue;
    // A day after today adds to neither count.
    if (*day < today) ++counts.overdue;
    if (*day == today) ++counts.due_today;
  }
  return counts;
}

bool needs_contact(const std::optional<Timestamp>& last_contact, const Timestamp& now) {
  if (!last_contact) return true;
  // Only whole seconds are compared, so exactly 91 × 86400 = 7,862,400 seconds counts as due. A
  // future contact gives a negative difference and so counts as recent.
  return now.unix_seconds() - last_contact->unix_seconds() >= kRecentContactSeconds;
}

std::vector<InsightItem> build_insights(const StreakInfo& streak, int64_t people_to_contact,
                                        const ReminderDayCounts& reminders) {
  std::vector<InsightItem> items;
  // The fixed order is: contact alert, overdue alert, due-today observation, then at most one
  // streak tip.
  if (people_to_contact > 0) {
    items.push_back(tip("alert", std::to_string(people_to_contact) + " 位好友需要联系",
                        "有些朋友已经很久没有联系了，去打个招呼吧。", "users"));
  }
  if (reminders.overdue > 0) {
    items.push_back(tip("alert", std::to_string(reminders.overdue) + " 条提醒已过期",
                        "有些待办事项已经错过了，检查一下是否需要更新。", "bell"));
  }
  if (reminders.due_today > 0) {
    items.push_back(tip("observation", "今日 " + std::to_string(reminders.due_today) + " 条待办",
                        "今天有需要处理的提醒事项。", "check-circle"));
  }
  // A streak of 3 or more gives the award observation and 1 or 2 gives the keep-going suggestion.
  // At 0, the restart suggestion appears only if there was ever an active day; never active gives
  // no streak tip at all.
  if (streak.current >= 3) {
    items.push_back(tip("observation", "连续 " + std::to_string(streak.current) + " 天！",
                        "保持这个节奏，你的社交网络正在健康增长。", "award"));
  } else if (streak.current >= 1) {
    items.push_back(tip("suggestion", "连续 " + std::to_string(streak.current) + " 天，继续加油",
                        "坚持每天记录互动，形成习惯。", "trending-up"));
  } else if (streak.last_active_day) {
    items.push_back(tip("suggestion", "开始新的连续记录",
                        "今天记录一次互动，重新开始连续的社交记录。", "flame"));
  }
  return items;
}

}  // namespace quillory
