/*
 * Checks build_relationship_summary against whole golden JSON rows. The cases cover a record whose
 * ends both resolve, and records whose ends or fields are broken or absent. Every case is stored
 * under the same id and resolved against one fixed snapshot.
 */
#include "features/relationships/relationship_summary.h"

#include <gtest/gtest.h>

#include "records/test_snapshot.h"
#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kSource = "0f8fad5b-d9cb-469f-a165-70867728950e";  // 4412734658266783
constexpr std::string_view kTarget = "7c9e6679-7425-40de-944b-e07fc1f90ae7";  // 8556921126994142
constexpr std::string_view kOrg = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kLink = "5f0c3a9e-2b1d-4c8e-9a7f-1e2d3c4b5a69";  // 3442150723112078

// The snapshot holds a person with name and title, a person with no name and an empty title, and
// an organization whose id is used as a relationship end.
TEST(RelationshipSummaryTest, KeyOrderAndMissingPersons) {
  const IndexedSnapshot records = indexed_records({
      stored_record("person", kSource, R"({"name":"张三","title":"CTO"})"),
      stored_record("person", kTarget, R"({"title":""})"),
      stored_record("organization", kOrg, R"({"name":"not a person"})"),
  });
  struct Case {
    std::string fields;
    std::string_view row;
  };
  // The first case stores the ends in uppercase and urn:uuid forms, and both still resolve. The
  // nameless person shows as an empty name, and the empty title as null.
  const Case cases[] = {
      {R"({"source_person_id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
           "target_person_id":"urn:uuid:7c9e6679-7425-40de-944b-e07fc1f90ae7",
           "relation_type":"同事","strength":5,"notes":"n"})",
       R"({"id":3442150723112078,"source_person":{"id":4412734658266783,"name":"张三","title":"CTO"},)"
       R"("target_person":{"id":8556921126994142,"name":"","title":null},"relation_type":"同事",)"
       R"("strength":5,"notes":"n"})"},
      // Ends that name no person, and a broken record: nulls and defaults.
      {R"({"source_person_id":"3d813cbb-47fb-42ba-91df-831e1593ac29","target_person_id":5,
           "relation_type":null,"strength":4.0,"notes":""})",
       R"({"id":3442150723112078,"source_person":null,"target_person":null,"relation_type":"",)"
       R"("strength":3,"notes":null})"},
      {"{}",
       R"({"id":3442150723112078,"source_person":null,"target_person":null,"relation_type":"",)"
       R"("strength":3,"notes":null})"},
  };
  // Each case is built as a relationship under kLink, so the expected id is identical for all
  // rows. A failure prints the stored fields.
  for (const Case& c : cases) {
    EXPECT_EQ(to_json_text(build_relationship_summary(stored_record("relationship", kLink, c.fields),
                                                      records)),
              c.row)
        << c.fields;
  }
}

}  // namespace
}  // namespace quillory
