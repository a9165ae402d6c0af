/*
 * Table-driven tests of decode_json for OrganizationCreate and OrganizationQuery. They cover the
 * object and array forms, unknown keys, nulls for optional fields, and the exact error texts that
 * callers see.
 */
#include "features/organizations/organization_payloads.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;

// On success this returns the text "decoded", so a case that unexpectedly decodes fails as a text
// mismatch instead of crashing on error().
template <class T>
std::string failure_of(std::string_view text) {
  auto decoded = decode_json<T>(parsed(text));
  return decoded.ok() ? "decoded" : decoded.error();
}

TEST(OrganizationPayloadsTest, CreateDecodes) {
  // Values follow the struct's member order, so the same `full` value serves as the expected
  // result for both the keyed form and the positional form.
  OrganizationCreate full{"", "公司", "i", "r", "a", "w", "n"};
  // The cases show that an unknown key ("city") is ignored, that null for an optional field equals
  // leaving it out, and that key order in an object does not matter.
  const std::pair<std::string_view, OrganizationCreate> cases[] = {
      {R"({"name":"","city":"skipped"})", OrganizationCreate{}},
      {R"({"name":"","type":null,"notes":null})", OrganizationCreate{}},
      {R"({"website":"w","type":"公司","region":"r","notes":"n","name":"","industry":"i","address":"a"})",
       full},
      {R"(["","公司","i","r","a","w","n"])", full},
  };
  for (const auto& [text, expected] : cases) {
    auto decoded = decode_json<OrganizationCreate>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
}

TEST(OrganizationPayloadsTest, CreateFailures) {
  // A null `name` fails because `name` is not optional. An array of eight fails even when its
  // extra positions are null.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"type":"x"})", "missing field `name`"},
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"({"name":"a","website":5})", "invalid type: number, expected a string"},
      // "address" sorts before "name": its type error wins over the missing name.
      {R"({"address":[]})", "invalid type: sequence, expected a string"},
      {R"(["a","b","c","d","e","f"])", "invalid length 6, expected struct OrganizationCreate with 7 elements"},
      {R"(["a",null,null,null,null,null,null,null])", "invalid length 8, expected fewer elements in array"},
      {R"("a")", R"(invalid type: string "a", expected struct OrganizationCreate)"},
  };
  for (const auto& [text, failure] : cases) {
    EXPECT_EQ(failure_of<OrganizationCreate>(text), failure) << text;
  }
}

TEST(OrganizationPayloadsTest, QueryTable) {
  // A negative limit decodes, so decoding does no range check on the window.
  const std::pair<std::string_view, OrganizationQuery> decodes[] = {
      {"{}", OrganizationQuery{}},
      {R"({"limit":-1})", OrganizationQuery{std::nullopt, std::nullopt, -1, std::nullopt}},
      {R"(["q","t",5,null])", OrganizationQuery{"q", "t", 5, std::nullopt}},
  };
  for (const auto& [text, expected] : decodes) {
    auto decoded = decode_json<OrganizationQuery>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
  // A numeric string and a fraction are both rejected for the integer fields. A three-element
  // array fails even though the missing fourth field is optional.
  const std::pair<std::string_view, std::string_view> failures[] = {
      {R"({"limit":"50"})", R"(invalid type: string "50", expected i64)"},
      {R"({"offset":1.5})", "invalid number"},
      {R"(["q","t",5])", "invalid length 3, expected struct OrganizationQuery with 4 elements"},
      {"null", "invalid type: null, expected struct OrganizationQuery"},
  };
  for (const auto& [text, failure] : failures) {
    EXPECT_EQ(failure_of<OrganizationQuery>(text), failure) << text;
  }
}

}  // namespace
}  // namespace quillory
