/*
 * Pins how PersonQuery decodes from an object or from a ten-element array, and the exact error
 * text for each rejected input.
 */
#include "features/people/person_query.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;

TEST(PersonQueryTest, DecodeTable) {
  PersonQuery full;
  full.q = "Zhang";
  full.organization_id = 42;
  full.relationship_type = "朋友";
  full.is_starred = true;
  full.stale_only = false;
  full.min_importance = -1;
  full.tag_id = 9007199254740991;
  full.city = "";
  full.limit = 500;
  full.offset = 0;
  // Object keys are matched by name in any order, unknown keys are ignored, and null counts as
  // missing. The array form is positional, in the shape's field order, and takes null for none.
  // The tag_id value 9007199254740991 is 2^53 − 1 and is read without loss.
  const std::pair<std::string_view, PersonQuery> cases[] = {
      {"{}", PersonQuery{}},
      {R"({"q":null,"limit":null,"unknown":[1]})", PersonQuery{}},
      {R"({"city":"","is_starred":true,"limit":500,"min_importance":-1,"offset":0,
           "organization_id":42,"q":"Zhang","relationship_type":"朋友","stale_only":false,
           "tag_id":9007199254740991})",
       full},
      {R"(["Zhang",42,"朋友",true,false,-1,9007199254740991,"",500,0])", full},
      {"[null,null,null,null,null,null,null,null,null,null]", PersonQuery{}},
  };
  for (const auto& [text, expected] : cases) {
    auto decoded = decode_json<PersonQuery>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
}

TEST(PersonQueryTest, FailureTable) {
  // Arrays must hold exactly ten elements, with different messages for too few and too many.
  // Integer fields reject numbers written with an exponent or a fraction. Strings are never
  // coerced to booleans or numbers, and the top level must be an object or an array.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(["a"])", "invalid length 1, expected struct PersonQuery with 10 elements"},
      {"[]", "invalid length 0, expected struct PersonQuery with 10 elements"},
      {"[null,null,null,null,null,null,null,null,null]",
       "invalid length 9, expected struct PersonQuery with 10 elements"},
      {"[null,null,null,null,null,null,null,null,null,null,null]",
       "invalid length 11, expected fewer elements in array"},
      {R"({"is_starred":"true"})", R"(invalid type: string "true", expected a boolean)"},
      {R"({"stale_only":1})", "invalid type: number, expected a boolean"},
      {R"({"limit":"50"})", R"(invalid type: string "50", expected i64)"},
      {R"({"limit":1e2})", "invalid number"},
      {R"({"tag_id":1.0})", "invalid number"},
      {R"({"q":5})", "invalid type: number, expected a string"},
      {"null", "invalid type: null, expected struct PersonQuery"},
      {"7", "invalid type: number, expected struct PersonQuery"},
  };
  for (const auto& [text, failure] : cases) {
    auto decoded = decode_json<PersonQuery>(parsed(text));
    ASSERT_FALSE(decoded.ok()) << text;
    EXPECT_EQ(decoded.error(), failure) << text;
  }
}

}  // namespace
}  // namespace quillory
