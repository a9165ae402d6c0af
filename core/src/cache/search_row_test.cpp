/*
 * Checks search_index_row against hand-built documents: the key, type, id and time are copied from
 * the envelope, and the content is assembled from the listed text fields and the start of the
 * body. The content cases sit in one table, each labelled by a name that is printed when it fails.
 */
#include "cache/search_row.h"

#include <gtest/gtest.h>

#include "cache/test_support.h"

namespace quillory {
namespace {

using cache_test::envelope;
using cache_test::kPersonId;

// Builds long multi-byte bodies, so a cut that counted bytes instead of characters would show.
std::string repeat(std::string_view unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(unit);
  return out;
}

TEST(SearchRowTest, KeyIdAndTimeComeFromTheEnvelope) {
  EntityDocument document;
  document.envelope = envelope("relationship_type", kPersonId, 1);
  document.envelope.updated_at = Timestamp::from_unix(1714552200, 500'000'000);
  const SearchIndexRow row = search_index_row(document);
  // The cache key joins the type and the id with "/".
  EXPECT_EQ(row.cache_key, "relationship_type/0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(row.entity_type, "relationship_type");
  EXPECT_EQ(row.entity_id, "0f8fad5b-d9cb-469f-a165-70867728950e");
  // A 500'000'000 ns fraction comes out as ".500", and the zone is written as "+00:00", not "Z".
  EXPECT_EQ(row.updated_at, "2024-05-01T08:30:00.500+00:00");
  // With no fields and no body, the content is empty rather than a lone space.
  EXPECT_EQ(row.content, "");
}

TEST(SearchRowTest, ContentTakesTextFieldsInFixedOrderThenBodyStart) {
  struct Case {
    const char* name;
    json::Object fields;
    std::optional<std::string> body;
    std::string content;
  };
  // The pieces join with single spaces in the order of kSearchFieldNames, with the body last;
  // "other" is not a listed field and is dropped. Numbers, booleans, arrays, null and empty text
  // add nothing. 300 "你" cut to 200 and 200 "é" kept whole show that the limit counts characters
  // and includes the 200th one.
  const Case cases[] = {
      {"nothing", {}, std::nullopt, ""},
      {"empty body", {}, std::string(), ""},
      {"number and empty text give nothing",
       {{"notes", json::Value("")}, {"phone", json::Value::number("13800000000")}},
       std::nullopt,
       ""},
      {"non-text values give nothing",
       {{"email", json::Value(true)}, {"name", json::Value(json::Array{json::Value("x")})},
        {"title", json::Value()}},
       std::nullopt,
       ""},
      {"fixed order, not key order",
       {{"description", json::Value("D")}, {"email", json::Value("e@x")},
        {"name", json::Value("Ada")}, {"other", json::Value("skip")}, {"title", json::Value("T")}},
       std::string("body"),
       "Ada e@x T D body"},
      {"body alone", {}, std::string("# Notes\n"), "# Notes\n"},
      {"200 multi-byte characters of 300", {}, repeat("你", 300), repeat("你", 200)},
      {"short body whole", {}, repeat("é", 200), repeat("é", 200)},
  };
  for (const Case& c : cases) {
    EntityDocument document;
    document.envelope = envelope("person", kPersonId, 1);
    document.fields = c.fields;
    document.body = c.body;
    EXPECT_EQ(search_index_row(document).content, c.content) << c.name;
  }
}

}  // namespace
}  // namespace quillory
