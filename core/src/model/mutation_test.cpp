/*
 * Tests the turning of a whole document into a mutation that sets everything, the materializing of
 * a mutation back into a document, the sorted field list of set_field and find_field, and the
 * compact JSON of mutations, bodies, versions and preconditions. Expected texts are compared byte
 * for byte, so they fix member order, escaping and number text.
 */
#include "model/mutation.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory {
namespace {

// Fixed canonical UUID texts; sample_envelope calls .value() on their parses, so the tests rely on
// them being valid.
constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kWriter = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

EntityEnvelope sample_envelope() {
  EntityEnvelope envelope;
  envelope.type = "person";
  envelope.id = Uuid::parse_canonical(kId).value();
  envelope.revision = 2;
  envelope.updated_at = Timestamp::parse_rfc3339("2024-05-01T08:30:00Z").value();
  envelope.updated_by = Uuid::parse_canonical(kWriter).value();
  return envelope;
}

// The expected envelope text comes from write_envelope_json itself, so these tests check what is
// written around the envelope, not the envelope's own text.
std::string envelope_json() {
  std::string out;
  write_envelope_json(sample_envelope(), out);
  return out;
}

EntityDocument sample_document() {
  EntityDocument document;
  document.envelope = sample_envelope();
  // The first test compares this parsed field list with the mutation's byte-sorted list index by
  // index, which holds only if the parsed fields come in that same order.
  auto fields = json::parse_json_value("{\"name\":\"Ada\",\"tags\":[1,{\"b\":2,\"a\":null}],\"rank\":1.50}");
  EXPECT_TRUE(fields.ok());
  if (fields.ok()) document.fields = fields.value().as_object();
  document.body = "# Notes\n";
  return document;
}

TEST(MutationTest, DocumentBecomesSetEverywhereAndMaterializesBack) {
  // The three body forms are text, empty text and none. Empty text must stay a Set of "", and only
  // a missing body becomes Remove.
  for (std::optional<std::string> body :
       {std::optional<std::string>("# Notes\n"), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    EntityDocument document = sample_document();
    document.body = body;
    const EntityMutation mutation = document_to_mutation(document);
    EXPECT_EQ(mutation.envelope, document.envelope);
    ASSERT_EQ(mutation.fields.size(), document.fields.size());
    for (size_t i = 0; i < mutation.fields.size(); ++i) {
      EXPECT_EQ(mutation.fields[i].key, document.fields[i].key);
      EXPECT_EQ(mutation.fields[i].change, FieldMutation::set(document.fields[i].value));
    }
    EXPECT_EQ(mutation.body, body ? BodyMutation::set(*body) : BodyMutation::remove());
    // Round trip: materializing the all-Set mutation must give back the document unchanged, body
    // included.
    EXPECT_EQ(materialize_mutation(mutation), document);
  }
}

TEST(MutationTest, BodyFormsAreWrittenAsActions) {
  EntityDocument document = sample_document();
  document.body.reset();
  std::string out;
  write_body_mutation_json(document_to_mutation(document).body, out);
  EXPECT_EQ(out, "{\"action\":\"remove\"}");

  document.body = "";
  out.clear();
  write_body_mutation_json(document_to_mutation(document).body, out);
  EXPECT_EQ(out, "{\"action\":\"set\",\"value\":\"\"}");

  out.clear();
  // The quotes and the newline come out escaped as \" and \n.
  write_body_mutation_json(BodyMutation::set("line \"1\"\n"), out);
  EXPECT_EQ(out, "{\"action\":\"set\",\"value\":\"line \\\"1\\\"\\n\"}");
}

TEST(MutationTest, OnlySetEntriesAndBodyAreMaterialized) {
  EntityMutation mutation;
  mutation.envelope = sample_envelope();
  // Only "rank" is Set, so "name" (Preserve) and "email" (Remove) must leave no field behind, and
  // a Preserve body materializes as no body, just as Remove does.
  mutation.set_field("rank", FieldMutation::set(json::Value::number("3")));
  mutation.set_field("name", FieldMutation::preserve());
  mutation.set_field("email", FieldMutation::remove());
  mutation.body = BodyMutation::preserve();

  const EntityDocument document = materialize_mutation(mutation);
  EXPECT_EQ(document.envelope, mutation.envelope);
  ASSERT_EQ(document.fields.size(), 1u);
  EXPECT_EQ(document.fields[0].key, "rank");
  EXPECT_EQ(document.fields[0].value, json::Value::number("3"));
  EXPECT_FALSE(document.body.has_value());

  mutation.body = BodyMutation::remove();
  EXPECT_FALSE(materialize_mutation(mutation).body.has_value());
  // mutation_field_to_value answers nothing for anything but Set.
  EXPECT_FALSE(mutation_field_to_value(FieldChange{"name", FieldMutation::preserve()}));
}

TEST(MutationTest, SetFieldKeepsByteOrderAndReplaces) {
  EntityMutation mutation;
  mutation.set_field("b", FieldMutation::remove());
  // Byte order puts "B" (0x42) before "a" (0x61) and "b" (0x62). Setting "b" a second time
  // replaces its change, so three entries remain.
  mutation.set_field("B", FieldMutation::preserve());
  mutation.set_field("a", FieldMutation::remove());
  mutation.set_field("b", FieldMutation::set(json::Value(true)));
  ASSERT_EQ(mutation.fields.size(), 3u);
  EXPECT_EQ(mutation.fields[0].key, "B");
  EXPECT_EQ(mutation.fields[1].key, "a");
  EXPECT_EQ(mutation.fields[2].key, "b");
  ASSERT_NE(mutation.find_field("b"), nullptr);
  EXPECT_EQ(*mutation.find_field("b"), FieldMutation::set(json::Value(true)));
  EXPECT_EQ(mutation.find_field("c"), nullptr);
  // An empty key finds nothing.
  EXPECT_EQ(mutation.find_field(""), nullptr);
}

TEST(MutationTest, EntityMutationCompactText) {
  EntityMutation mutation;
  mutation.envelope = sample_envelope();
  std::string out;
  write_entity_mutation_json(mutation, out);
  // A default-built mutation writes an empty fields map and a Preserve body with no value member.
  EXPECT_EQ(out, "{\"envelope\":" + envelope_json() +
                     ",\"fields\":{},\"body\":{\"action\":\"preserve\"}}");

  mutation.set_field("zeta", FieldMutation::set(json::Value()));
  mutation.set_field("email", FieldMutation::remove());
  mutation.set_field("name", FieldMutation::preserve());
  // Fields are written in key order (email, name, tags, zeta), whatever order they were set in.
  // The writer keeps number text as given, so 1.50 and -0 are not rewritten here; only the reader
  // rewrites -0.
  mutation.set_field("tags", FieldMutation::set(json::parse_json_value("[1.50,{\"a\":-0}]").value()));
  mutation.body = BodyMutation::set("x");
  out.clear();
  write_entity_mutation_json(mutation, out);
  EXPECT_EQ(out, "{\"envelope\":" + envelope_json() +
                     ",\"fields\":{\"email\":{\"action\":\"remove\"},"
                     "\"name\":{\"action\":\"preserve\"},"
                     "\"tags\":{\"action\":\"set\",\"value\":[1.50,{\"a\":-0}]},"
                     "\"zeta\":{\"action\":\"set\",\"value\":null}},"
                     "\"body\":{\"action\":\"set\",\"value\":\"x\"}}");
}

TEST(MutationTest, DocumentWithoutFieldsWritesEmptyMap) {
  EntityDocument document;
  document.envelope = sample_envelope();
  const EntityMutation mutation = document_to_mutation(document);
  std::string out;
  write_entity_mutation_json(mutation, out);
  // Only the fields member is checked, by searching the text, so the check does not depend on the
  // envelope text around it.
  EXPECT_NE(out.find(",\"fields\":{},"), std::string::npos) << out;
  EXPECT_TRUE(materialize_mutation(mutation).fields.empty());
}

TEST(MutationTest, PreconditionAndVersionTexts) {
  std::string out;
  write_precondition_json(WritePrecondition::absent(), out);
  EXPECT_EQ(out, "{\"condition\":\"absent\"}");

  out.clear();
  write_precondition_json(WritePrecondition::matches({7, "not-a-hash \"q\""}), out);
  EXPECT_EQ(out,
            "{\"condition\":\"matches\",\"version\":{\"revision\":7,"
            "\"content_hash\":\"not-a-hash \\\"q\\\"\"}}");

  out.clear();
  // The largest u64, 18446744073709551615, is written in full, and an empty hash as "".
  write_entity_version_json({18446744073709551615u, ""}, out);
  EXPECT_EQ(out, "{\"revision\":18446744073709551615,\"content_hash\":\"\"}");
}

}  // namespace
}  // namespace quillory
