/*
 * Pins the codec behaviour of the relationship-type shapes with tables that pair input text with
 * the expected value or the exact error message. It also pins the view's JSON key order with
 * golden strings. failure_of returns the decode error, or "decoded" when decoding succeeds, so
 * each failure row compares against one string.
 */
#include "features/relationship_types/relationship_type_shapes.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;
using testing::stored_record;

template <class T>
std::string failure_of(std::string_view text) {
  auto decoded = decode_json<T>(parsed(text));
  return decoded.ok() ? "decoded" : decoded.error();
}

constexpr std::string_view kType = "5f0c3a9e-2b1d-4c8e-9a7f-1e2d3c4b5a69";  // 3442150723112078

// An array decodes by position and must hold one element per field. Only integers are accepted, so
// 2.0 fails. null fails for the required name but gives nullopt for the optional sort_order.
TEST(RelationshipTypeShapesTest, PayloadTable) {
  const std::pair<std::string_view, RelationshipTypePayload> decodes[] = {
      {R"({"name":"同事"})", RelationshipTypePayload{"同事", std::nullopt}},
      {R"({"name":"a","sort_order":-2})", RelationshipTypePayload{"a", -2}},
      {R"(["a",null])", RelationshipTypePayload{"a", std::nullopt}},
  };
  for (const auto& [text, expected] : decodes) {
    auto decoded = decode_json<RelationshipTypePayload>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
  const std::pair<std::string_view, std::string_view> failures[] = {
      {R"({"name":"a","sort_order":2.0})", "invalid number"},
      {R"({"sort_order":2})", "missing field `name`"},
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"(["a"])", "invalid length 1, expected struct RelationshipTypePayload with 2 elements"},
      {"false", "invalid type: boolean `false`, expected struct RelationshipTypePayload"},
  };
  for (const auto& [text, failure] : failures) {
    EXPECT_EQ(failure_of<RelationshipTypePayload>(text), failure) << text;
  }
}

// Every query field is optional, so {} decodes to an all-nullopt query. The array form still needs
// all 3 elements.
TEST(RelationshipTypeShapesTest, QueryTable) {
  auto decoded = decode_json<RelationshipTypeQuery>(parsed("{}"));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), RelationshipTypeQuery{});
  const std::pair<std::string_view, std::string_view> failures[] = {
      {"[]", "invalid length 0, expected struct RelationshipTypeQuery with 3 elements"},
      {"null", "invalid type: null, expected struct RelationshipTypeQuery"},
      {R"({"q":1})", "invalid type: number, expected a string"},
  };
  for (const auto& [text, failure] : failures) {
    EXPECT_EQ(failure_of<RelationshipTypeQuery>(text), failure) << text;
  }
}

// Keys follow the kView order: id, name, sort_order, created_at, updated_at. updated_at comes from
// stored_record's envelope, so it is the same for every record built here.
TEST(RelationshipTypeShapesTest, ViewKeyOrderGoldens) {
  EXPECT_EQ(to_json_text(build_relationship_type_view(stored_record(
                "relationship_type", kType,
                R"({"name":"同事","sort_order":-4,"created_at":"2024-01-01T00:00:00+00:00"})"))),
            R"({"id":3442150723112078,"name":"同事","sort_order":-4,)"
            R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-05-01T08:30:00+00:00"})");
  // Each broken record yields the same defaults: empty texts and sort_order 0.
  for (std::string_view broken : {R"({"sort_order":"2"})", R"({"sort_order":2.0})", "{}"}) {
    EXPECT_EQ(to_json_text(build_relationship_type_view(stored_record("relationship_type", kType, broken))),
              R"({"id":3442150723112078,"name":"","sort_order":0,"created_at":"",)"
              R"("updated_at":"2024-05-01T08:30:00+00:00"})")
        << broken;
  }
}

}  // namespace
}  // namespace quillory
