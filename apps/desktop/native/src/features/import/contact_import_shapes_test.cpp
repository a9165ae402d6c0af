/*
 * Checks how the contact-import shapes decode from JSON and how they are written back. Candidates
 * and payloads decode either from an object keyed by field name or from an array in field order.
 * In the array form a missing trailing element is filled only for a field that has a default, and
 * a failure reports the position of the first missing element that has none. The writing tests pin
 * the key order, the written nulls and the empty arrays.
 */
#include "features/import/contact_import_shapes.h"

#include <gtest/gtest.h>

#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;
using testing::failure_of;

// An array of `n` candidate elements, each of the kind its position takes.
std::string candidate_array(size_t n) {
  // One element per VCardCandidate field in declaration order, plus a nineteenth that overflows
  // it, so `n` must not exceed 19. Position 9 holds matched_person_id 7, 11 holds default_action
  // "merge", 13 holds selected false, 15 holds source "s", and 16 and 17 hold tags and warnings.
  static const char* const kElements[] = {
      R"("t")", R"("n")", "null", "null", "null", "null", "null", "null", "null", "7", "null",
      R"("merge")", "null", "false", "null", R"("s")", R"(["a"])", R"(["w"])", "null"};
  std::string text = "[";
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    text += kElements[i];
  }
  return text + "]";
}

// The cases show which fields default in array form: temp_id, default_action, selected, tags and
// warnings. Length 0 fails at 1 because temp_id is filled and name is not. Optional fields such as
// action are not filled, so length 12 fails at 12.
TEST(ContactImportShapesTest, CandidateArrayLengths) {
  struct Case {
    size_t length;
    std::string_view failure;
  };
  const Case cases[] = {
      {0, "invalid length 1, expected struct VCardCandidate with 18 elements"},
      {1, "invalid length 1, expected struct VCardCandidate with 18 elements"},
      {2, "invalid length 2, expected struct VCardCandidate with 18 elements"},
      {10, "invalid length 10, expected struct VCardCandidate with 18 elements"},
      // `default_action` takes its default, then `action` is missing.
      {11, "invalid length 12, expected struct VCardCandidate with 18 elements"},
      {12, "invalid length 12, expected struct VCardCandidate with 18 elements"},
      // `selected` takes its default, then `relationship_type` is missing.
      {13, "invalid length 14, expected struct VCardCandidate with 18 elements"},
      {15, "invalid length 15, expected struct VCardCandidate with 18 elements"},
      {16, ""},
      {17, ""},
      {18, ""},
      {19, "invalid length 19, expected fewer elements in array"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_of<VCardCandidate>(candidate_array(c.length)), c.failure) << c.length;
  }
  // Sixteen elements stop after source, so tags and warnings take their empty defaults while
  // earlier positions keep their values.
  const VCardCandidate shortest = decoded<VCardCandidate>(candidate_array(16));
  EXPECT_EQ(shortest.matched_person_id, 7);
  EXPECT_EQ(shortest.default_action, "merge");
  EXPECT_FALSE(shortest.selected);
  EXPECT_EQ(shortest.source, "s");
  EXPECT_TRUE(shortest.tags.empty());
  EXPECT_TRUE(shortest.warnings.empty());
  const VCardCandidate full = decoded<VCardCandidate>(candidate_array(18));
  EXPECT_EQ(full.tags, std::vector<std::string>{"a"});
  EXPECT_EQ(full.warnings, std::vector<std::string>{"w"});
}

TEST(ContactImportShapesTest, CandidateObjectDefaultsAndFaults) {
  VCardCandidate only_name;
  only_name.name = "张三";
  only_name.default_action = "create";
  // Keys match exactly, so "Name" and "matched_person" are ignored rather than refused. Absent
  // fields take their defaults, with default_action "create" and selected true.
  EXPECT_EQ(decoded<VCardCandidate>(R"({"name":"张三","Name":"x","matched_person":1})"), only_name);
  // Null is accepted only by the optional fields. Fields that have a default, such as temp_id,
  // default_action, selected and tags, still refuse an explicit null. No value is coerced, so a
  // quoted boolean or a quoted number fails.
  expect_decode_table<VCardCandidate>({
      {R"({"name":"n","action":null,"phone":null,"matched_person_id":null})", ""},
      {"{}", "missing field `name`"},
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"({"name":"n","default_action":null})", "invalid type: null, expected a string"},
      {R"({"name":"n","selected":null})", "invalid type: null, expected a boolean"},
      {R"({"name":"n","temp_id":null})", "invalid type: null, expected a string"},
      {R"({"name":"n","selected":"true"})", R"(invalid type: string "true", expected a boolean)"},
      {R"({"name":"n","selected":1})", "invalid type: number, expected a boolean"},
      {R"({"name":"n","matched_person_id":"12"})", R"(invalid type: string "12", expected i64)"},
      {R"({"name":"n","tags":null})", "invalid type: null, expected a sequence"},
      {R"({"name":"n","warnings":[1]})", "invalid type: number, expected a string"},
  });
  EXPECT_EQ(vcard_candidate_default_action(), "create");
}

TEST(ContactImportShapesTest, ApplyPayloadAndItemsAlias) {
  const ApplyImportPayload empty;
  // An empty object decodes to an empty payload because every ApplyImportPayload field has a
  // default.
  EXPECT_EQ(decoded<ApplyImportPayload>("{}"), empty);
  EXPECT_EQ(decoded<ApplyImportPayload>(R"({"candidates":[]})"), empty);
  EXPECT_EQ(decoded<ApplyImportPayload>(R"({"items":[]})"), empty);
  // The list mixes both candidate forms: an object with only a name, and a sixteen-element array
  // whose second element is the name.
  const ApplyImportPayload by_candidates =
      decoded<ApplyImportPayload>(R"({"candidates":[{"name":"a"},["x","b",null,null,null,null,null,)"
                                  R"(null,null,null,null,"create",null,true,null,null]],"default_tags":["t"]})");
  ASSERT_EQ(by_candidates.candidates.size(), 2u);
  EXPECT_EQ(by_candidates.candidates[1].temp_id, "x");
  EXPECT_EQ(by_candidates.default_tags, std::vector<std::string>{"t"});
  // The same text under "items" gives an equal payload, so the alias fills the same field.
  EXPECT_EQ(decoded<ApplyImportPayload>(R"({"items":[{"name":"a"},["x","b",null,null,null,null,null,)"
                                        R"(null,null,null,null,"create",null,true,null,null]],"default_tags":["t"]})"),
            by_candidates);
  // Giving both keys fails in either order and is reported under "candidates". In array form the
  // candidates default, so "[]" fails at position 1, where default_relationship_type has no
  // default, while a missing default_tags is filled.
  expect_decode_table<ApplyImportPayload>({
      {R"({"candidates":[],"items":[]})", "duplicate field `candidates`"},
      {R"({"items":[],"candidates":[]})", "duplicate field `candidates`"},
      {R"({"candidates":null})", "invalid type: null, expected a sequence"},
      {R"({"items":[{}]})", "missing field `name`"},
      {R"({"items":[5]})", "invalid type: number, expected struct VCardCandidate"},
      {R"({"default_source":null,"default_relationship_type":null})", ""},
      {R"({"default_tags":null})", "invalid type: null, expected a sequence"},
      {"[]", "invalid length 1, expected struct ApplyImportPayload with 4 elements"},
      {"[[]]", "invalid length 1, expected struct ApplyImportPayload with 4 elements"},
      {"[[],null]", "invalid length 2, expected struct ApplyImportPayload with 4 elements"},
      {"[[],null,null]", ""},
      {R"([[],"r","s",["t"]])", ""},
      {"[[],null,null,[],null]", "invalid length 5, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct ApplyImportPayload"},
  });
  // The array positions follow declaration order: candidates, default_relationship_type,
  // default_source, default_tags.
  EXPECT_EQ(decoded<ApplyImportPayload>(R"([[],"r","s",["t"]])"),
            (ApplyImportPayload{{}, std::string("r"), std::string("s"), {"t"}}));
}

TEST(ContactImportShapesTest, ContactsPreviewDecodeTable) {
  // Unlike the candidates of an apply payload, "contacts" has no default, so "{}" fails and "[]"
  // fails at length 0. A contact in array form fills nothing, so all eight positions are required,
  // nulls included.
  expect_decode_table<ContactsPreviewPayload>({
      {R"({"contacts":[]})", ""},
      {R"({"contacts":[{"name":"a"},["b",null,null,null,null,null,null,null]]})", ""},
      {"{}", "missing field `contacts`"},
      {R"({"contacts":null})", "invalid type: null, expected a sequence"},
      {R"({"contacts":[{"phone":"1"}]})", "missing field `name`"},
      {R"({"contacts":[["b",null,null,null,null,null,null]]})",
       "invalid length 7, expected struct NativeContactInput with 8 elements"},
      {R"({"contacts":[["b",null,null,null,null,null,null,null,null]]})",
       "invalid length 9, expected fewer elements in array"},
      {"[]", "invalid length 0, expected struct ContactsPreviewPayload with 1 element"},
      {"[[],[]]", "invalid length 2, expected fewer elements in array"},
      {"[[]]", ""},
  });
  NativeContactInput only_name;
  only_name.name = "b";
  // Nulls in every optional position decode to absent values.
  EXPECT_EQ(decoded<NativeContactInput>(R"(["b",null,null,null,null,null,null,null])"), only_name);
  EXPECT_EQ(decoded<NativeContactInput>(R"(["b","n","p","e","c","o","t","x"])"),
            (NativeContactInput{"b", std::string("n"), std::string("p"), std::string("e"),
                                std::string("c"), std::string("o"), std::string("t"), std::string("x")}));
}

// Output follows declaration order, writes absent optionals as null rather than omitting them,
// writes empty lists as [] and leaves non-ASCII text unescaped.
TEST(ContactImportShapesTest, WrittenKeyOrderGoldens) {
  VCardCandidate candidate;
  candidate.temp_id = "contact-0";
  candidate.name = "张三";
  candidate.default_action = "create";
  EXPECT_EQ(to_json_text(candidate),
            R"({"temp_id":"contact-0","name":"张三","nickname":null,"phone":null,"email":null,)"
            R"("city":null,"organization":null,"title":null,"notes":null,"matched_person_id":null,)"
            R"("matched_person_name":null,"default_action":"create","action":null,"selected":true,)"
            R"("relationship_type":null,"source":null,"tags":[],"warnings":[]})");
  candidate.matched_person_id = 42;
  candidate.action = "merge";
  candidate.source = "contacts";
  candidate.tags = {"a", "b"};
  const std::string text = to_json_text(candidate);
  EXPECT_NE(text.find(R"("matched_person_id":42,)"), std::string::npos);
  // This fragment pins that tags keep their order and that warnings stays [] right after them.
  EXPECT_NE(text.find(R"("action":"merge","selected":true,"relationship_type":null,"source":"contacts",)"
                      R"("tags":["a","b"],"warnings":[]})"),
            std::string::npos)
      << text;

  EXPECT_EQ(to_json_text(NativeContactInput{"a", std::nullopt, std::string("1"), std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
            R"({"name":"a","nickname":null,"phone":"1","email":null,"city":null,)"
            R"("organization":null,"title":null,"notes":null})");
  // The brace order is persons_created, persons_updated, organizations_created, tags_created,
  // skipped.
  EXPECT_EQ(to_json_text(ImportResult{2, 1, 0, 0, 3, {"李四：未找到待合并人物，已跳过。"}}),
            R"({"persons_created":2,"persons_updated":1,"organizations_created":0,"tags_created":0,)"
            R"("skipped":3,"warnings":["李四：未找到待合并人物，已跳过。"]})");
  EXPECT_EQ(to_json_text(ImportResult{}),
            R"({"persons_created":0,"persons_updated":0,"organizations_created":0,"tags_created":0,)"
            R"("skipped":0,"warnings":[]})");
}

}  // namespace
}  // namespace quillory
