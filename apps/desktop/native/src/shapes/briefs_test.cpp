/*
 * Golden texts pin the key order and null handling of every brief's JSON writer. Each expectation
 * builds a brief and compares to_json_text with the exact text, so a reordered field, a dropped
 * key or a changed null rule fails here.
 */
#include "shapes/briefs.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"

namespace quillory {
namespace {

TEST(BriefsTest, KeyOrderGoldens) {
  // A sixteen-digit id is written digit for digit, not rounded, and non-ASCII names pass through
  // unescaped.
  EXPECT_EQ(to_json_text(PersonBrief{9007199254740991, "李四", std::nullopt}),
            R"({"id":9007199254740991,"name":"李四","avatar":null})");
  EXPECT_EQ(to_json_text(PersonBrief{1, "", std::string("avatar-03")}),
            R"({"id":1,"name":"","avatar":"avatar-03"})");
  EXPECT_EQ(to_json_text(PersonTitleRef{2, "a", std::string("CTO")}),
            R"({"id":2,"name":"a","title":"CTO"})");
  // Absent optional fields still write their keys, with null values, in table order.
  EXPECT_EQ(to_json_text(OrganizationBrief{3, "o", std::nullopt, std::nullopt, std::nullopt}),
            R"({"id":3,"name":"o","type":null,"industry":null,"region":null})");
  EXPECT_EQ(to_json_text(OrganizationBrief{3, "o", std::string("t"), std::string("i"), std::string("r")}),
            R"({"id":3,"name":"o","type":"t","industry":"i","region":"r"})");
  EXPECT_EQ(to_json_text(PersonTitleBrief{4, "p", std::nullopt, std::nullopt}),
            R"({"id":4,"name":"p","title":null,"organization":null})");
  // The nested organization keeps its own key order and its own nulls.
  EXPECT_EQ(to_json_text(PersonTitleBrief{4, "p", std::string("t"),
                                          OrganizationBrief{5, "o", std::nullopt, std::string("i"),
                                                            std::nullopt}}),
            R"({"id":4,"name":"p","title":"t","organization":)"
            R"({"id":5,"name":"o","type":null,"industry":"i","region":null}})");
  EXPECT_EQ(to_json_text(TagRef{6, "朋友", ""}), R"({"id":6,"name":"朋友","color":""})");
  EXPECT_EQ(to_json_text(NamedRef{7, "n"}), R"({"id":7,"name":"n"})");
  EXPECT_EQ(to_json_text(ProjectBrief{8, "x", std::nullopt}), R"({"id":8,"name":"x","status":null})");
  // An empty string stays a string; only an absent optional becomes null.
  EXPECT_EQ(to_json_text(ProjectBrief{8, "x", std::string("")}), R"({"id":8,"name":"x","status":""})");
}

}  // namespace
}  // namespace quillory
