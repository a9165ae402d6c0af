#include "features/workspace/pending_record_names.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

using service_test::kAda;
using service_test::kBob;
using service_test::uuid;

// A member refers to a kind of record by its name alone; a name that only contains a kind's
// name, or that ends like an id without naming a kind, refers to none.
TEST(PendingRecordNames, AMemberRefersToTheKindItIsNamedAfter) {
  const std::pair<std::string_view, std::optional<EntityType>> cases[] = {
      {"person_id", EntityType::Person},
      {"source_person_id", EntityType::Person},
      {"tag_ids", EntityType::Tag},
      {"organization_ids", EntityType::Organization},
      {"interaction_id", EntityType::Interaction},
      {"relationship_type_id", EntityType::RelationshipType},
      {"person", std::nullopt},
      {"salesperson_id", std::nullopt},
      {"stored_id", std::nullopt},
      {"relationship_type", std::nullopt},
  };
  for (const auto& [key, kind] : cases) EXPECT_EQ(referred_kind(key), kind) << key;
}

// The queue's own name for a record comes before what reads show, by id and by number.
TEST(PendingRecordNames, TheQueuesNameComesBeforeWhatReadsShow) {
  PendingRecordNames names(
      testing::indexed_records({service_test::record(EntityType::Person, kAda, "Ada"),
                                service_test::record(EntityType::Person, kBob, "Bob")}));
  names.learn(EntityType::Person, uuid(kBob), "Bobby");
  EXPECT_EQ(names.name_of(uuid(kAda)), "Ada");
  EXPECT_EQ(names.name_of(uuid(kBob)), "Bobby");
  EXPECT_EQ(names.name_of(EntityType::Person, numeric_id(uuid(kBob))), "Bobby");
  EXPECT_EQ(names.name_of(EntityType::Tag, numeric_id(uuid(kBob))), std::nullopt);
  EXPECT_EQ(PendingRecordNames().name_of(uuid(kAda)), std::nullopt);
}

}  // namespace
}  // namespace quillory
