/*
 * Tests the decoding of the batch payload and the writing of its result. Accepted inputs come by
 * key and by position, and null optional keys decode the same as absent ones. Failure texts cover
 * missing ids, wrong types, fractional numbers and wrong array lengths, and a last test pins the
 * result's key order.
 */
#include "features/people/person_batch.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;

TEST(PersonBatchTest, DecodeTable) {
  PersonBatchPayload only_ids;
  // Repeated and negative ids are kept as given; decoding does not check them.
  only_ids.person_ids = {3, 3, -1};
  PersonBatchPayload full;
  // Empty texts and empty lists stay set, which is not the same as absent.
  full.person_ids = {};
  full.relationship_type = "";
  full.organization_id = 5;
  full.city = " 北京 ";
  full.title = "t";
  full.is_starred = false;
  full.importance = 99;
  full.closeness = 1;
  full.trust_level = 2;
  full.add_tag_ids = std::vector<int64_t>{7};
  full.remove_tag_ids = std::vector<int64_t>{};
  full.delete_persons = true;
  PersonBatchPayload sourced = only_ids;
  sourced.source = "x";
  PersonBatchPayload full_sourced = full;
  full_sourced.source = " vcf ";
  // The unknown key "related_person_ids" is ignored. A null source or delete decodes as absent,
  // and the array form needs its thirteenth element even when it is null.
  const std::pair<std::string_view, PersonBatchPayload> cases[] = {
      {R"({"person_ids":[3,3,-1],"source":"x","related_person_ids":[1]})", sourced},
      {R"({"person_ids":[3,3,-1],"source":null})", only_ids},
      {R"({"person_ids":[3,3,-1],"delete":null,"city":null})", only_ids},
      {R"({"add_tag_ids":[7],"city":" 北京 ","closeness":1,"delete":true,"importance":99,
           "is_starred":false,"organization_id":5,"person_ids":[],"relationship_type":"",
           "remove_tag_ids":[],"title":"t","trust_level":2})",
       full},
      {R"([[],"",5," 北京 ","t",false,99,1,2,[7],[],true,null])", full},
      {R"([[],"",5," 北京 ","t",false,99,1,2,[7],[],true," vcf "])", full_sourced},
  };
  for (const auto& [text, expected] : cases) {
    auto decoded = decode_json<PersonBatchPayload>(parsed(text));
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), expected) << text;
  }
}

TEST(PersonBatchTest, FailureTable) {
  // An array of twelve elements fails even though source is optional, because the array form needs
  // all 13. A fractional closeness gives "invalid number", not a type error.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{}", "missing field `person_ids`"},
      {R"({"city":"x"})", "missing field `person_ids`"},
      {R"({"person_ids":null})", "invalid type: null, expected a sequence"},
      {R"({"person_ids":[1],"add_tag_ids":["x"]})", R"(invalid type: string "x", expected i64)"},
      {R"({"person_ids":[1],"remove_tag_ids":5})", "invalid type: number, expected a sequence"},
      {R"({"person_ids":[1],"closeness":2.5})", "invalid number"},
      {R"({"person_ids":[1],"delete":"true"})", R"(invalid type: string "true", expected a boolean)"},
      {R"({"city":5})", "invalid type: number, expected a string"},  // sorts before the missing ids
      {"[[1]]", "invalid length 1, expected struct PersonBatchPayload with 13 elements"},
      {R"([[],"",5," 北京 ","t",false,99,1,2,[7],[],true])",
       "invalid length 12, expected struct PersonBatchPayload with 13 elements"},
      {"[]", "invalid length 0, expected struct PersonBatchPayload with 13 elements"},
      {"[[],null,null,null,null,null,null,null,null,null,null,null,null,null]",
       "invalid length 14, expected fewer elements in array"},
      {R"({"person_ids":[1],"source":5})", "invalid type: number, expected a string"},
      {"null", "invalid type: null, expected struct PersonBatchPayload"},
  };
  for (const auto& [text, failure] : cases) {
    auto decoded = decode_json<PersonBatchPayload>(parsed(text));
    ASSERT_FALSE(decoded.ok()) << text;
    EXPECT_EQ(decoded.error(), failure) << text;
  }
}

TEST(PersonBatchTest, ResultKeyOrder) {
  EXPECT_EQ(to_json_text(PersonBatchResult{2, 1, 1, {}}),
            R"({"requested":2,"updated":1,"skipped":1,"unreadable_ids":[]})");
  // A default result writes zeros and an empty list.
  EXPECT_EQ(to_json_text(PersonBatchResult{}),
            R"({"requested":0,"updated":0,"skipped":0,"unreadable_ids":[]})");
  EXPECT_EQ(to_json_text(PersonBatchResult{2, 0, 2, {7, 9}}),
            R"({"requested":2,"updated":0,"skipped":2,"unreadable_ids":[7,9]})");
}

}  // namespace
}  // namespace quillory
