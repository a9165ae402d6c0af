/*
 * Checks that new_record_mutation fills the envelope as its header promises, and that set_field
 * and remove_field keep one change per key, sorted by key.
 */
#include "records/record_create.h"

#include <gtest/gtest.h>

#include "records/write_test_support.h"

namespace quillory {
namespace {

class RecordCreateTest : public records_test::WriteTest {};

TEST_F(RecordCreateTest, ANewRecordIsStampedOnceAndWrittenByTheDevice) {
  const Timestamp now = Timestamp::parse_rfc3339("2026-12-14T00:30:00.25Z").value();
  const EntityMutation first = new_record_mutation(EntityType::Reminder, now, state);
  // Two requests built from the same instant and state must still get different random ids, as the
  // final check in this test expects.
  const EntityMutation second = new_record_mutation(EntityType::Reminder, now, state);
  EXPECT_EQ(first.envelope.type, "reminder");
  EXPECT_EQ(first.envelope.revision, 1u);
  EXPECT_EQ(first.envelope.schema_version, 1u);
  EXPECT_EQ(first.envelope.updated_at, now);
  EXPECT_EQ(first.envelope.updated_by.to_string(), records_test::kDevice);
  EXPECT_EQ(first.body, BodyMutation::set(""));
  EXPECT_NE(first.envelope.id, second.envelope.id);
  // A quarter second is written with three fraction digits, so 0.25 becomes .250. A whole second,
  // as in the next check, gets no fraction at all.
  EXPECT_EQ(written_time(now), json::Value("2026-12-14T00:30:00.250+00:00"));
  EXPECT_EQ(written_time(Timestamp::parse_rfc3339("2026-12-14T00:30:00Z").value()),
            json::Value("2026-12-14T00:30:00+00:00"));
}

TEST_F(RecordCreateTest, FieldsAreSetAndRemovedInKeyOrder) {
  EntityMutation mutation;
  set_field(mutation, "title", json::Value("t"));
  remove_field(mutation, "notes");
  // Setting title a second time replaces its first change, so only two entries remain. Because
  // entries are sorted by key, notes comes ahead of title.
  set_field(mutation, "title", json::Value("u"));
  ASSERT_EQ(mutation.fields.size(), 2u);
  EXPECT_EQ(mutation.fields[0].key, "notes");
  EXPECT_EQ(mutation.fields[0].change, FieldMutation::remove());
  EXPECT_EQ(mutation.fields[1].change, FieldMutation::set(json::Value("u")));
}

}  // namespace
}  // namespace quillory
