/*
 * Table tests for decoding `TagPayload` and `TagQuery` from objects and from positional arrays,
 * each paired with the exact error text for bad input. They also include goldens fixing the key
 * order and fallbacks of the written `TagView` and `TagStats`.
 */
#include "features/tags/tag_shapes.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;
using testing::stored_record;

// Returns "decoded" on success, otherwise the error text, so a single comparison checks both that
// decoding failed and why.
template <class T>
std::string failure_of(std::string_view text) {
  auto decoded = decode_json<T>(parsed(text));
  return decoded.ok() ? "decoded" : decoded.error();
}

// The trailing number is the id the view goldens below expect for this UUID.
constexpr std::string_view kTag = "a8098c1a-f86e-41ed-9d7e-f9c5e3f0a1b2";  // 2687322255409645

TEST(TagShapesTest, PayloadTable) {
  // Unknown keys are ignored, a blank or empty name is kept as is, object keys may come in any
  // order, and an array supplies the fields in declared order.
  const std::pair<std::string_view, TagPayload> decodes[] = {
      {R"({"name":"朋友","other":[1,{"x":null}]})", TagPayload{"朋友", std::nullopt, std::nullopt}},
      {R"({"name":"  "})", TagPayload{"  ", std::nullopt, std::nullopt}},
      {R"(["a",null,null])", TagPayload{"a", std::nullopt, std::nullopt}},
      {R"({"description":"d","color":"#6366f1","name":""})", TagPayload{"", "#6366f1", "d"}},
  };
  for (const auto& [text, expected] : decodes) {
    auto decoded = decode_json<TagPayload>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
  // A null name is rejected, key matching is case sensitive, a short array reports its length, and
  // bare scalars or null are rejected as the wrong type.
  const std::pair<std::string_view, std::string_view> failures[] = {
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"({"Name":"a"})", "missing field `name`"},
      {R"({"color":5})", "invalid type: number, expected a string"},
      {R"(["a"])", "invalid length 1, expected struct TagPayload with 3 elements"},
      {R"("a")", R"(invalid type: string "a", expected struct TagPayload)"},
      {"7", "invalid type: number, expected struct TagPayload"},
      {"null", "invalid type: null, expected struct TagPayload"},
  };
  for (const auto& [text, failure] : failures) EXPECT_EQ(failure_of<TagPayload>(text), failure) << text;
}

TEST(TagShapesTest, QueryTable) {
  // The limit accepts the full `int64_t` range, down to `INT64_MIN`.
  const std::pair<std::string_view, TagQuery> decodes[] = {
      {"{}", TagQuery{}},
      {R"(["q",null,5])", TagQuery{"q", std::nullopt, 5}},
      {R"({"limit":-9223372036854775808})", TagQuery{std::nullopt, INT64_MIN, std::nullopt}},
  };
  for (const auto& [text, expected] : decodes) {
    auto decoded = decode_json<TagQuery>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
  // A limit of 2^63, one past `INT64_MAX`, fails as an invalid number instead of wrapping. Too
  // long an array reports a different message from too short a one.
  const std::pair<std::string_view, std::string_view> failures[] = {
      {"[]", "invalid length 0, expected struct TagQuery with 3 elements"},
      {R"(["q",null])", "invalid length 2, expected struct TagQuery with 3 elements"},
      {R"(["q",null,5,1])", "invalid length 4, expected fewer elements in array"},
      {R"(["q","x",5,1])", R"(invalid type: string "x", expected i64)"},
      {R"({"limit":9223372036854775808})", "invalid number"},
      {R"({"limit":true})", "invalid type: boolean `true`, expected i64"},
      {"null", "invalid type: null, expected struct TagQuery"},
  };
  for (const auto& [text, failure] : failures) EXPECT_EQ(failure_of<TagQuery>(text), failure) << text;
}

TEST(TagShapesTest, ViewKeyOrderGoldens) {
  EXPECT_EQ(to_json_text(build_tag_view(stored_record(
                "tag", kTag,
                R"({"name":"朋友","color":"#6366f1","description":"d","created_at":"2024-01-01T00:00:00+00:00"})"))),
            R"({"id":2687322255409645,"name":"朋友","color":"#6366f1","description":"d",)"
            R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-05-01T08:30:00+00:00"})");
  // Non-text name and color fall back to "", an empty description is written as null and a missing
  // `created_at` becomes "".
  EXPECT_EQ(to_json_text(build_tag_view(
                stored_record("tag", kTag, R"({"name":null,"color":1,"description":""})"))),
            R"({"id":2687322255409645,"name":"","color":"","description":null,"created_at":"",)"
            R"("updated_at":"2024-05-01T08:30:00+00:00"})");
}

TEST(TagShapesTest, StatsKeyOrder) {
  EXPECT_EQ(to_json_text(TagStats{1, 2, 3, 4}),
            R"({"people_count":1,"project_count":2,"organization_count":3,"relationship_count":4})");
}

}  // namespace
}  // namespace quillory
