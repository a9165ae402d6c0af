/*
 * Checks each archive shape against tables that pair a JSON input with the message expected, where
 * an empty message means it must decode. It also pins the written key order of the views. These
 * tests are the record of exact error wording and accepted forms, so a change to a shape shows up
 * here first.
 */
#include "features/archives/archive_shapes.h"

#include <gtest/gtest.h>

#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;
using testing::parsed;

// Covers both forms: an object by key, and an array by position that must have exactly as many
// elements as the shape has fields.
TEST(ArchiveShapesTest, TextPayloadDecodeTable) {
  expect_decode_table<TextArchivePayload>({
      {R"({"person_id":1,"title":"t","content_text":""})", ""},
      {R"([1,"t","c",null])", ""},
      {R"({"person_id":1})", "missing field `title`"},
      {R"({"title":"t","content_text":"c"})", "missing field `person_id`"},
      {R"({"person_id":1,"title":null,"content_text":"c"})", "invalid type: null, expected a string"},
      {R"({"person_id":"1","title":"t","content_text":"c"})", R"(invalid type: string "1", expected i64)"},
      {R"([1,"t","c"])", "invalid length 3, expected struct TextArchivePayload with 4 elements"},
      {R"([1,"t","c",null,null])", "invalid length 5, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct TextArchivePayload"},
  });
  // The array form fills members in shape order. Here 1, "t" and "c" fill person_id, title and
  // content_text, and the trailing null leaves notes none.
  EXPECT_EQ(decoded<TextArchivePayload>(R"([1,"t","c",null])"),
            (TextArchivePayload{1, "t", "c", std::nullopt}));
}

// Upload payloads: an empty byte list is accepted, while a missing or null `bytes` and any
// out-of-range or non-integer element are refused.
TEST(ArchiveShapesTest, UploadPayloadDecodeTable) {
  expect_decode_table<UploadArchivePayload>({
      {R"({"person_id":1,"file_name":"a.pdf","bytes":[0,255]})", ""},
      {R"({"person_id":1,"file_name":"a.pdf","bytes":[]})", ""},
      {R"([1,null,null,"a",null,[1]])", ""},
      {R"({"person_id":1,"bytes":[1]})", "missing field `file_name`"},
      {R"({"person_id":1,"file_name":"a"})", "missing field `bytes`"},
      {R"({"person_id":1,"file_name":"a","bytes":[256]})", "invalid number"},
      {R"({"person_id":1,"file_name":"a","bytes":[-1]})", "invalid number"},
      {R"({"person_id":1,"file_name":"a","bytes":[1.0]})", "invalid number"},
      {R"({"person_id":1,"file_name":"a","bytes":["1"]})", R"(invalid type: string "1", expected u8)"},
      {R"({"person_id":1,"file_name":"a","bytes":"AQI="})", R"(invalid type: string "AQI=", expected a sequence)"},
      {R"({"person_id":1,"file_name":"a","bytes":null})", "invalid type: null, expected a sequence"},
      {R"({"person_id":1,"file_name":null,"bytes":[]})", "invalid type: null, expected a string"},
      {R"([1,null,null,"a",null])", "invalid length 5, expected struct UploadArchivePayload with 6 elements"},
      {R"([1,null,null,"a",null,[],null])", "invalid length 7, expected fewer elements in array"},
  });
  // Keys may come in any order. Title, absent here, stays none, while the given notes and
  // mime_type become present strings.
  EXPECT_EQ(decoded<UploadArchivePayload>(R"({"person_id":1,"file_name":"a.pdf","mime_type":"application/pdf",)"
                                          R"("notes":"n","bytes":[0,255]})"),
            (UploadArchivePayload{1, std::nullopt, std::string("n"), "a.pdf", std::string("application/pdf"),
                                  {0, 255}}));
}

// Apply and query payloads, where every key is optional but the array form still needs its exact
// length.
TEST(ArchiveShapesTest, ApplyAndQueryDecodeTables) {
  expect_decode_table<ArchiveApplyPayload>({
      {"{}", ""},
      {"[null,null]", ""},
      {R"({"selected_fields":null,"overwrite":null})", ""},
      {R"({"overwrite":"true"})", R"(invalid type: string "true", expected a boolean)"},
      {R"({"selected_fields":[1]})", "invalid type: number, expected a string"},
      {"[null]", "invalid length 1, expected struct ArchiveApplyPayload with 2 elements"},
      {"[null,null,null]", "invalid length 3, expected fewer elements in array"},
  });
  // An empty object gives the default payload, with both members none.
  EXPECT_EQ(decoded<ArchiveApplyPayload>("{}"), ArchiveApplyPayload{});
  // An empty list is a list with no keys, not none.
  EXPECT_EQ(decoded<ArchiveApplyPayload>(R"({"selected_fields":[],"overwrite":true})"),
            (ArchiveApplyPayload{std::vector<std::string>{}, true}));

  // A null `limit` is accepted while the wrong type of `q` fails, so one bad key fails the whole
  // query.
  expect_decode_table<ArchiveQuery>({
      {"{}", ""},
      {"[null,null,null,null]", ""},
      {R"({"person_id":1,"q":"x","limit":500,"offset":0})", ""},
      {R"({"limit":null,"q":5})", "invalid type: number, expected a string"},
      {"[null,null,null]", "invalid length 3, expected struct ArchiveQuery with 4 elements"},
      {"[null,null,null,null,null]", "invalid length 5, expected fewer elements in array"},
  });
  // Positional decoding: 1, "q", 2 and 3 become person_id, q, limit and offset.
  EXPECT_EQ(decoded<ArchiveQuery>(R"([1,"q",2,3])"), (ArchiveQuery{1, std::string("q"), 2, 3}));
}

// Pins the exact text written for views: key order, nulls for none, nesting, and the order of free
// JSON values.
TEST(ArchiveShapesTest, WrittenKeyOrderGoldens) {
  ArchiveDto dto;
  dto.id = 1;
  dto.person_id = 0;
  dto.title = "t";
  dto.archive_type = "text";
  dto.content_text = "c";
  dto.parse_status = "pending";
  dto.created_at = "c";
  dto.updated_at = "u";
  // All nineteen keys appear in shape order, and the none optionals are written as null.
  const std::string plain =
      R"({"id":1,"person_id":0,"person_name":null,"title":"t","archive_type":"text","file_name":null,)"
      R"("stored_path":null,"mime_type":null,"size_bytes":null,"content_text":"c",)"
      R"("parse_status":"pending","parse_error":null,"parsed_summary":null,"parsed_fields":null,)"
      R"("parsed_at":null,"applied_at":null,"notes":null,"created_at":"c","updated_at":"u"})";
  EXPECT_EQ(to_json_text(dto), plain);
  // Free values are written with their members in key byte order.
  json::Value fields = parsed(R"({"b":1,"a":[true,null]})");
  std::swap(fields.as_object()[0], fields.as_object()[1]);
  dto.parsed_fields = fields;
  // A large integer must be written as plain digits, followed by the next key.
  dto.size_bytes = 26214400;
  const std::string text = to_json_text(dto);
  EXPECT_NE(text.find(R"("size_bytes":26214400,)"), std::string::npos) << text;
  // Written as "a" then "b" whatever order the members hold.
  EXPECT_NE(text.find(R"("parsed_fields":{"a":[true,null],"b":1},)"), std::string::npos) << text;

  // Even a default result starts with the nested archive.
  EXPECT_EQ(to_json_text(ApplyArchiveResult{ArchiveDto{}, {}, {}}).substr(0, 11), R"({"archive":)");
  ApplyArchiveResult result{dto, {"phone"}, {}};
  const std::string written = to_json_text(result);
  // The nested archive is written exactly as the standalone view text, followed by the two lists.
  EXPECT_EQ(written, R"({"archive":)" + text + R"(,"applied_fields":["phone"],"skipped_fields":[]})");
}

}  // namespace
}  // namespace quillory
