#include "features/insights/insights_command.h"

#include <utility>

#include "features/insights/contact_log.h"
#include "features/insights/insight_tips.h"
#include "records/last_contact.h"

namespace quillory {

Result<Insights> get_insights(AppState& state) {
  Result<ContactLog> loaded = load_contact_log(state);
  if (!loaded.ok()) return std::move(loaded).error();
  const ContactLog& log = loaded.value();
  // Who needs a call goes by the same last contact that every other screen shows.
  const LastContactIndex contacts(log.records, log.clock);
  int64_t to_contact = 0;
  for (const EntityDocument* person : log.persons) {
    const std::optional<LastContact> last = contacts.of(*person);
    if (needs_contact(last ? last->instant : std::nullopt, log.clock.now())) ++to_contact;
  }
  return Insights{build_insights(streak_of(log), to_contact,
                                 count_reminder_days(log.reminders, log.today))};
}

}  // namespace quillory
