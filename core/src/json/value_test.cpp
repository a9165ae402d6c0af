/*
 * Tests for the value model: integer text, equality by type and number text, last-member lookup,
 * sorting with duplicate removal, deep sorting, sorted map access and float detection. The keys()
 * helper renders an object as key=number pairs, so one string shows both the order and which
 * duplicate survived.
 */
#include "json/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quillory::json {
namespace {

std::string keys(const Object& object) {
  std::string out;
  // Non-number values show as "?" and every pair ends with a space, hence the trailing space in
  // expectations.
  for (const Member& m : object) out += m.key + "=" + (m.value.is_number() ? m.value.number_text() : "?") + " ";
  return out;
}

TEST(JsonValue, IntegersAreWrittenAsDecimalText) {
  EXPECT_EQ(Value::integer(-42).number_text(), "-42");
  // The most negative int64 has no positive counterpart, yet its full decimal text must still come
  // out.
  EXPECT_EQ(Value::integer(std::numeric_limits<int64_t>::min()).number_text(), "-9223372036854775808");
  EXPECT_EQ(Value::unsigned_integer(std::numeric_limits<uint64_t>::max()).number_text(),
            "18446744073709551615");
  EXPECT_TRUE(Value::integer(0).is_number());
}

TEST(JsonValue, EqualityComparesNumberText) {
  EXPECT_EQ(Value::number("1"), Value::number("1"));
  // Numbers compare as text, so 1.0 and 1 are unequal; a string "1" differs from the number 1 by
  // type.
  EXPECT_NE(Value::number("1.0"), Value::number("1"));
  EXPECT_NE(Value("1"), Value::number("1"));
  // nullptr and default construction both give the same null.
  EXPECT_EQ(Value(Array{Value(nullptr)}), Value(Array{Value()}));
  EXPECT_NE(Value(Object{{"a", Value(true)}}), Value(Object{{"a", Value(false)}}));
}

TEST(JsonValue, FindAnswersTheLastMember) {
  // Key a appears twice; find searches from the end, so the value 3 wins.
  Value value(Object{{"a", Value::number("1")}, {"b", Value::number("2")}, {"a", Value::number("3")}});
  ASSERT_NE(value.find("a"), nullptr);
  EXPECT_EQ(value.find("a")->number_text(), "3");
  EXPECT_EQ(value.find("c"), nullptr);
}

TEST(JsonValue, FindOnNonObjectIsNull) {
  EXPECT_EQ(Value(Array{}).find("a"), nullptr);
  EXPECT_EQ(Value().find("a"), nullptr);
}

TEST(JsonValue, SortMembersIsStableAndKeepsTheLast) {
  // By unsigned bytes "B" (0x42) precedes lowercase and "a" precedes "ab" as a prefix; of the
  // repeated a and b, the later values 5 and 3 survive.
  Object object{{"b", Value::number("1")}, {"a", Value::number("2")}, {"b", Value::number("3")},
                {"ab", Value::number("4")}, {"a", Value::number("5")}, {"B", Value::number("6")}};
  EXPECT_FALSE(is_sorted_unique(object));
  sort_members(object);
  EXPECT_EQ(keys(object), "B=6 a=5 ab=4 b=3 ");
  EXPECT_TRUE(is_sorted_unique(object));
}

TEST(JsonValue, SortMembersComparesUnsignedBytes) {
  // The lead byte 0xC3 of "é" is above 'z' (0x7A) when bytes compare unsigned, so z sorts first.
  Object object{{"\xC3\xA9", Value::number("1")}, {"z", Value::number("2")}};
  sort_members(object);
  EXPECT_EQ(object[0].key, "z");
}

TEST(JsonValue, SortMembersDeepReachesNestedObjects) {
  // The object under y is out of order too; one call must fix both levels inside the array.
  Value value(Array{Value(Object{{"y", Value(Object{{"d", Value()}, {"c", Value()}})}, {"x", Value()}})});
  sort_members_deep(value);
  const Object& outer = value.as_array()[0].as_object();
  EXPECT_EQ(outer[0].key, "x");
  EXPECT_EQ(outer[1].value.as_object()[0].key, "c");
}

TEST(JsonValue, SortedMapAccess) {
  Object object;
  sorted_insert(object, "m", Value::number("1"));
  sorted_insert(object, "a", Value::number("2"));
  sorted_insert(object, "z", Value::number("3"));
  // Inserting an existing key replaces its value, so m appears once with 4.
  sorted_insert(object, "m", Value::number("4"));
  EXPECT_EQ(keys(object), "a=2 m=4 z=3 ");
  ASSERT_NE(sorted_find(object, "m"), nullptr);
  EXPECT_EQ(sorted_find(object, "m")->number_text(), "4");
  EXPECT_EQ(sorted_find(object, "q"), nullptr);

  Value removed;
  EXPECT_TRUE(sorted_remove(object, "a", &removed));
  EXPECT_EQ(removed.number_text(), "2");
  // A second removal finds nothing, answers false and leaves the object as it was.
  EXPECT_FALSE(sorted_remove(object, "a"));
  EXPECT_EQ(keys(object), "m=4 z=3 ");
}

TEST(JsonValue, FloatTextIsDecidedByTheText) {
  EXPECT_TRUE(is_float_text("1.0"));
  EXPECT_TRUE(is_float_text("1e5"));
  EXPECT_TRUE(is_float_text("1E5"));
  // With no dot or exponent, -0 and a 30-digit integer both stay integer text, however large.
  EXPECT_FALSE(is_float_text("-0"));
  EXPECT_FALSE(is_float_text("123456789012345678901234567890"));
}

}  // namespace
}  // namespace quillory::json
