/*
 * Checks the number-aware JSON equality, the merge of a mutation onto a stored record, and the
 * content equality that lets a write be skipped. The helpers build values from text and records
 * with sorted fields, so each result can be compared whole with == against a record built the same
 * way.
 */
#include "workspace/document_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/reader.h"
#include "workspace/workspace_test_support.h"

namespace quillory {
namespace {

using namespace workspace_test;

// JSON text, or a bare number text that JSON does not allow (leading zeros), as other
// sources of values may still hold one.
json::Value parse(std::string_view text) {
  // Text that is not JSON, such as "007" or "-00", becomes a number value holding that text as it
  // stands, so the leading-zero rules of integer comparison can be reached.
  Result<json::Value, std::string> parsed = json::parse_json_value(text);
  return parsed.ok() ? std::move(parsed).value() : json::Value::number(std::string(text));
}

TEST(JsonValuesEqual, ComparesByTheNumberRules) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // "1e2" against "100" is false because the exponent makes the first a float text and the second
  // an integer text. "1e2" against "100.0" is true because both read as 100.0. "1E-400" lies below
  // the binary64 range, rounds to zero and so equals "0.0".
  const std::vector<Case> cases = {
      {"1.50", "1.5", true},
      {"-0", "0", true},
      {"-00", "0", true},
      {"007", "7", true},
      {"-007", "-7", true},
      {"-7", "7", false},
      {"1", "1.0", false},
      {"1e2", "100", false},
      {"1e2", "100.0", true},
      {"0.0", "-0.0", true},
      {"1E-400", "0.0", true},
      {"0.1", "0.10000000000000001", true},
      {"0.1", "0.2", false},
      {"123456789012345678901234567890", "123456789012345678901234567890", true},
      {"123456789012345678901234567890", "123456789012345678901234567891", false},
      {"null", "null", true},
      {"null", "false", false},
      {"true", "true", true},
      {"true", "false", false},
      {R"("1")", "1", false},
      {R"("a")", R"("a")", true},
      {"[1,2]", "[1,2.0]", false},
      {"[1.0,2]", "[1,2]", false},
      {"[1.50,[-0]]", "[1.5,[0]]", true},
      {"[1]", "[1,1]", false},
      {R"({"a":1.50,"b":{"c":-0}})", R"({"b":{"c":0},"a":1.5})", true},
      {R"({"a":1})", R"({"a":1,"b":null})", false},
      {R"({"a":1})", R"({"b":1})", false},
  };
  // Each pair runs both ways: object comparison looks up only the left side's members in the right
  // one, and only the right one's order decides between binary search and a backward scan.
  for (const Case& c : cases) {
    EXPECT_EQ(json_values_equal(parse(c.a), parse(c.b)), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(json_values_equal(parse(c.b), parse(c.a)), c.equal) << c.b << " vs " << c.a;
  }
}

// Fields go in through the sorted insert, as stored records hold them, so == with a merged record
// does not depend on the order the fields are listed in.
EntityDocument person(uint64_t revision, std::initializer_list<json::Member> fields,
                      std::optional<std::string> body = std::nullopt) {
  EntityDocument out;
  out.envelope = envelope("person", kId, revision);
  for (const json::Member& member : fields) json::sorted_insert(out.fields, member.key, member.value);
  out.body = std::move(body);
  return out;
}

// Removing the absent "gone" and preserving the absent "missing" add nothing. The envelope comes
// whole from the mutation, which is why the expected record takes revision 4 and the mutation's
// updated_at.
TEST(MergeMutation, AppliesSetRemoveAndPreserveOntoTheCurrentFields) {
  EntityDocument current = person(3, {{"a", "old"}, {"b", number("1")}, {"keep", true}}, "text");
  EntityMutation mutation;
  mutation.envelope = envelope("person", kId, 4, "2025-01-02T03:04:05Z");
  mutation.set_field("a", FieldMutation::set("new"));
  mutation.set_field("b", FieldMutation::remove());
  mutation.set_field("c", FieldMutation::set(number("2")));
  mutation.set_field("gone", FieldMutation::remove());
  mutation.set_field("missing", FieldMutation::preserve());

  EntityDocument merged = merge_mutation(mutation, &current);
  EntityDocument expected = person(4, {{"a", "new"}, {"c", number("2")}, {"keep", true}}, "text");
  expected.envelope.updated_at = at("2025-01-02T03:04:05Z");
  EXPECT_EQ(merged, expected);
  EXPECT_TRUE(json::is_sorted_unique(merged.fields));
}

// A mutation whose body is left unset keeps the current body, or none when there is no current
// record; setting "" gives an empty body, not a missing one.
TEST(MergeMutation, TakesTheBodyByItsAction) {
  EntityDocument current = person(1, {}, "current");
  EntityMutation mutation;
  mutation.envelope = envelope("person", kId, 2);

  EXPECT_EQ(merge_mutation(mutation, &current).body, "current");
  EXPECT_EQ(merge_mutation(mutation, nullptr).body, std::nullopt);
  mutation.body = BodyMutation::set("");
  EXPECT_EQ(merge_mutation(mutation, &current).body, "");
  mutation.body = BodyMutation::remove();
  EXPECT_EQ(merge_mutation(mutation, &current).body, std::nullopt);
}

// With no current record, removing "old" has nothing to act on.
TEST(MergeMutation, WithoutACurrentRecordHoldsOnlyTheSetFields) {
  EntityMutation mutation = setting(envelope("person", kId, 7), {{"name", "Ada"}});
  mutation.set_field("old", FieldMutation::remove());
  EntityDocument merged = merge_mutation(mutation, nullptr);
  EXPECT_EQ(merged, person(7, {{"name", "Ada"}}));
}

// Revision, updated_at and updated_by differ while 1.50 equals 1.5, so the records match. An extra
// null field changes the field count, so those records differ.
TEST(DocumentsEqual, IgnoresRevisionTimeAndWriter) {
  EntityDocument a = person(1, {{"n", number("1.50")}});
  EntityDocument b = person(9, {{"n", number("1.5")}});
  b.envelope.updated_at = at("2030-01-01T00:00:00Z");
  b.envelope.updated_by = uuid(kOtherId);
  EXPECT_TRUE(documents_equal(a, b, "/w/people/x.md"));

  EntityDocument other_id = a;
  other_id.envelope.id = uuid(kOtherId);
  EXPECT_FALSE(documents_equal(a, other_id, "/w/people/x.md"));
  EntityDocument other_type = a;
  other_type.envelope.type = "organization";
  EXPECT_FALSE(documents_equal(a, other_type, "/w/people/x.md"));
  EntityDocument other_schema = a;
  other_schema.envelope.schema_version = 2;
  EXPECT_FALSE(documents_equal(a, other_schema, "/w/people/x.md"));
  EntityDocument more_fields = person(1, {{"n", number("1.5")}, {"x", nullptr}});
  EXPECT_FALSE(documents_equal(a, more_fields, "/w/people/x.md"));
}

// Only a path ending in .md treats a missing body as the empty text; for the .json path the two
// differ.
TEST(DocumentsEqual, AMissingBodyIsTheEmptyTextOnlyInMarkdown) {
  EntityDocument none = person(1, {});
  EntityDocument empty = person(1, {}, "");
  EntityDocument text = person(1, {}, "text");
  EXPECT_TRUE(documents_equal(none, empty, "/w/people/x.md"));
  EXPECT_FALSE(documents_equal(none, text, "/w/people/x.md"));
  EXPECT_FALSE(documents_equal(none, empty, "/w/tags/x.json"));
  EXPECT_TRUE(documents_equal(empty, empty, "/w/tags/x.json"));
  EXPECT_FALSE(documents_equal(empty, text, "/w/tags/x.json"));
}

}  // namespace
}  // namespace quillory
