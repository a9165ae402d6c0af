#pragma once

// Test-only: a connected scratch workspace for the activity commands, records put in their
// stored form, and a clock and time zone of the test's choosing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "records/local_time.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"
#include "shapes/activity_test_support.h"
#include "shapes/test_records.h"

namespace quillory::activity_test {

inline Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }
inline int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }

inline constexpr int32_t kEast8 = 8 * 3600;
inline constexpr int32_t kWest5 = -5 * 3600;

// Persons, an organization and projects the activity records link to.
inline constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline constexpr std::string_view kBob = "3d813cbb-47fb-42ba-91df-831e1593ac29";
inline constexpr std::string_view kAcme = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
inline constexpr std::string_view kPlan = "886313e1-3b8a-5372-9b90-0c9aee199e5d";
inline constexpr std::string_view kGone = "16fd2706-8baf-433b-82eb-8c7fada847da";

// Ids in snapshot order (the snapshot orders records of one kind by their UUID bytes), with
// numbers of their own.
inline constexpr std::string_view kFirst = "00000001-0000-4000-8000-000000000001";
inline constexpr std::string_view kSecond = "00000002-0000-4000-8000-000000000002";
inline constexpr std::string_view kThird = "00000003-0000-4000-8000-000000000003";
inline constexpr std::string_view kFourth = "00000004-0000-4000-8000-000000000004";
inline constexpr std::string_view kFifth = "00000005-0000-4000-8000-000000000005";
inline constexpr std::string_view kSixth = "00000006-0000-4000-8000-000000000006";
inline constexpr std::string_view kSeventh = "00000007-0000-4000-8000-000000000007";

class ActivityCommandTest : public records_test::WriteTest {
 protected:
  // The clock reads `now` in a zone `offset` seconds east of UTC until the test ends.
  void set_clock(std::string_view now, int32_t offset) {
    clock_.reset();
    clock_.emplace(at(now), LocalZone::fixed(offset));
  }

  void put(std::string_view type, std::string_view id, std::string_view fields_json) {
    ws.put(testing::stored_record(type, id, fields_json));
  }
  void put_people() {
    put("person", kAda, R"({"name":"Ada","avatar":"preset:cartoon-3"})");
    put("person", kBob, R"({"name":"Bob"})");
    put("organization", kAcme, R"({"name":"Acme"})");
    put("project", kPlan, R"({"name":"Plan"})");
  }

  // The value of a command that must succeed.
  template <class T>
  T value(Result<T> result) {
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? std::move(result).value() : T{};
  }
  // The error of a command that must fail.
  template <class T>
  CommandError error(Result<T> result) {
    EXPECT_FALSE(result.ok());
    return result.ok() ? CommandError{} : std::move(result).error();
  }

  // A stored field as JSON text; "absent" when the record has no such field.
  std::string stored_field(EntityType kind, std::string_view id, std::string_view key) {
    const EntityDocument document = stored(kind, id).document;
    const json::Value* value = json::sorted_find(document.fields, key);
    if (value == nullptr) return "absent";
    std::string out;
    write_free_json(*value, out);
    return out;
  }

 private:
  std::optional<ScopedLocalTime> clock_{std::in_place, at("2026-12-14T00:30:00Z"), LocalZone::fixed(kEast8)};
};

}  // namespace quillory::activity_test
