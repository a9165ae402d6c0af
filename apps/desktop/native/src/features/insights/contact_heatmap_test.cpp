/*
 * Tests build_heatmap and the mood counts over records held in memory. The ContactLog fixture owns
 * the records and hands out pointers to them, so each call to log() replaces what earlier pointers
 * referred to.
 */
#include "features/insights/contact_heatmap.h"

#include <gtest/gtest.h>

#include "features/insights/contact_days.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::stored_record;

int64_t day(int y, unsigned m, unsigned d) { return days_from_civil(y, m, d); }

class ContactLog : public ::testing::Test {
 protected:
  // The pointers are taken only after every record has been pushed, so growth of records_ during
  // the loop cannot leave them dangling.
  std::vector<const EntityDocument*> log(const std::vector<std::string>& fields) {
    records_.clear();
    records_.reserve(fields.size());
    int n = 0;
    for (const std::string& text : fields) {
      char id[40];
      // Ids differ only in the final counter, so every record gets a distinct, well-formed id.
      std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", ++n);
      records_.push_back(stored_record("interaction", id, text));
    }
    std::vector<const EntityDocument*> out;
    for (const EntityDocument& record : records_) out.push_back(&record);
    return out;
  }
  std::vector<EntityDocument> records_;
};

TEST_F(ContactLog, HeatmapCountsEachDayUpToToday) {
  // Two records fall on 7 May and one was written on 6 May. The 8 May record lies after today, and
  // the unparseable and missing times never count.
  const auto interactions = log({
      R"({"occurred_at":"2024-05-07T09:00:00+08:00"})",
      R"({"occurred_at":"2024-05-07T23:59:59+08:00"})",
      R"({"occurred_at":"2024-05-06T23:30:00-05:00"})",  // 7 May in UTC, 6 May where written
      R"({"occurred_at":"2024-05-08T00:00:00+08:00"})",  // tomorrow: never listed
      R"({"occurred_at":"2024-04-01T00:00:00Z"})",       // before the first day
      R"({"occurred_at":"later"})",
      R"({})",
  });
  const int64_t today = day(2024, 5, 7);
  EXPECT_EQ(build_heatmap(interactions, 3, today),
            (std::vector<HeatmapDay>{{"2024-05-05", 0}, {"2024-05-06", 1}, {"2024-05-07", 2}}));
  EXPECT_EQ(build_heatmap(interactions, 1, today), (std::vector<HeatmapDay>{{"2024-05-07", 2}}));
  EXPECT_TRUE(build_heatmap(interactions, 0, today).empty());
  // A 365-day window starting on 2023-05-09 also takes in the 1 April record, which brings the
  // total to 4.
  const std::vector<HeatmapDay> year = build_heatmap(interactions, 365, today);
  ASSERT_EQ(year.size(), 365u);
  EXPECT_EQ(year.front().date, "2023-05-09");
  EXPECT_EQ(year.back(), (HeatmapDay{"2024-05-07", 2}));
  int64_t total = 0;
  for (const HeatmapDay& entry : year) total += entry.count;
  EXPECT_EQ(total, 4);
}

TEST_F(ContactLog, MoodsAreCountedByExactText) {
  const auto interactions = log({
      R"({"mood":"开心"})", R"({"mood":" 开心"})", R"({"mood":"开心"})", R"({"mood":""})",
      R"({"mood":3})", R"({"mood":"正式"})", R"({})",
  });
  // A leading space makes a different mood. 开心 leads with 2, and the expected list puts " 开心"
  // before 正式 in first-seen order.
  EXPECT_EQ(count_moods(interactions),
            (std::vector<MoodCount>{{"开心", 2}, {" 开心", 1}, {"正式", 1}}));
  EXPECT_EQ(distinct_mood_count(interactions), 3);
  EXPECT_TRUE(count_moods(log({})).empty());
  EXPECT_EQ(distinct_mood_count(log({R"({"mood":"开心"})", R"({"mood":"开心"})"})), 1);
}

}  // namespace
}  // namespace quillory
