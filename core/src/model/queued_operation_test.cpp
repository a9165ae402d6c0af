/*
 * Tests the text of queued writes: the exact compact form written for each variant, that each
 * written text reads back equal, which other orders, spellings and unknown members the strict
 * reader accepts, and the exact text of each fault. The texts are built from helper functions
 * whose parameters default to a valid member, so each case swaps one member. error_of folds a read
 * into one string, either "read: " followed by the text written again, or the fault, so one
 * comparison checks both acceptance and refusal.
 */
#include <array>
#include <optional>

#include "model/queued_operation.h"

#include "json/reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quillory {
namespace {

// Fixed UUID and time texts; the helpers below call .value() on their parses, so the tests rely on
// them being valid.
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string kBy = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string kTime = "2024-05-01T08:30:00Z";

// Uses the lenient Uuid::parse. kId and kBy are already canonical, so the parsed ids write back as
// the same text.
Uuid uuid(const std::string& text) { return Uuid::parse(text).value(); }
Timestamp time_of(const std::string& text) { return Timestamp::parse_rfc3339(text).value(); }
// Goes through json::parse_json_value, the reader of plain JSON values, not the queued reader.
json::Value json_value(const std::string& text) { return json::parse_json_value(text).value(); }

EntityEnvelope envelope() {
  EntityEnvelope e;
  e.schema_version = 1;
  e.type = "person";
  e.id = uuid(kId);
  e.revision = 3;
  // The half second shows that fractions survive the writer: it comes back as "08:30:00.500Z".
  e.updated_at = time_of("2024-05-01T08:30:00.500Z");
  e.updated_by = uuid(kBy);
  return e;
}

WriteEntityOperation entity_write() {
  WriteEntityOperation op;
  op.kind = EntityType::Person;
  op.mutation.envelope = envelope();
  // The name holds quotes, a newline and a control character, so the round trip also covers
  // escaping.
  op.mutation.set_field("name", FieldMutation::set(json::Value("Ada \"Lovelace\"\n\x01")));
  op.mutation.set_field("email", FieldMutation::remove());
  op.mutation.set_field("nick", FieldMutation::preserve());
  // Holds the number texts 1.50 and 1e2 and an object written unsorted. For the round trip to
  // compare equal, this value must already be in the form the queued reader normalizes to.
  op.mutation.set_field("tags", FieldMutation::set(json_value(R"(["a", 1.50, 1e2, {"b": null, "a": -5}])")));
  // A Set of null must read back as a Set of null, not as Remove.
  op.mutation.set_field("nothing", FieldMutation::set(json::Value()));
  // A non-ASCII key and value must pass through the writer and the reader unchanged.
  op.mutation.set_field("中文", FieldMutation::set(json::Value("值")));
  op.mutation.body = BodyMutation::set("# Notes\n");
  op.precondition = WritePrecondition::matches(EntityVersion{2, "abc"});
  return op;
}

WriteTombstoneOperation tombstone_write() {
  WriteTombstoneOperation op;
  // RelationshipType checks the JSON name with an underscore, "relationship_type".
  op.kind = EntityType::RelationshipType;
  op.entity_id = uuid(kId);
  op.revision = 7;
  op.updated_at = time_of(kTime);
  op.updated_by = uuid(kBy);
  op.precondition = WritePrecondition::absent();
  return op;
}

// On success the operation is written again, so accepted texts are compared in the writer's form,
// not as they were given.
std::string error_of(const std::string& text) {
  auto read = parse_queued_operation_json(text);
  if (read.ok()) return "read: " + write_queued_operation_json(read.value());
  return read.error();
}

TEST(QueuedOperation, WritesCompactTextInDeclaredOrder) {
  // No remove_attachment member is written, because the optional is empty.
  EXPECT_EQ(write_queued_operation_json(tombstone_write()),
            R"({"operation":"write_tombstone","kind":"relationship_type","entity_id":")" + kId +
                R"(","revision":7,"updated_at":"2024-05-01T08:30:00Z","updated_by":")" + kBy +
                R"(","precondition":{"condition":"absent"}})");
  WriteEntityOperation op;
  op.kind = EntityType::Tag;
  op.mutation.envelope = envelope();
  // With no fields set, fields is written as {}, and the Remove body as its action alone.
  op.mutation.body = BodyMutation::remove();
  op.precondition = WritePrecondition::matches(EntityVersion{9, "h"});
  EXPECT_EQ(write_queued_operation_json(op),
            R"({"operation":"write_entity","kind":"tag","mutation":{"envelope":{"schema_version":1,"type":"person","id":")" +
                kId + R"(","revision":3,"updated_at":"2024-05-01T08:30:00.500Z","updated_by":")" + kBy +
                R"("},"fields":{},"body":{"action":"remove"}},"precondition":{"condition":"matches","version":{"revision":9,"content_hash":"h"}}})");
}

// Round trip over the forms the writer can produce: each body action, both preconditions, both
// ends of the revision and each entity type.
TEST(QueuedOperation, EveryWrittenTextReadsBackEqual) {
  std::vector<QueuedWorkspaceOperation> operations;
  operations.push_back(entity_write());
  // Each body form with an empty field list and an Absent precondition, so texts without any value
  // member are covered too.
  for (auto body : {BodyMutation::preserve(), BodyMutation::remove(), BodyMutation::set("")}) {
    WriteEntityOperation op = entity_write();
    op.mutation.body = body;
    op.mutation.fields.clear();
    op.precondition = WritePrecondition::absent();
    operations.push_back(op);
  }
  operations.push_back(tombstone_write());
  WriteTombstoneOperation matching = tombstone_write();
  // The largest revision together with a Matches of revision 0 and an empty hash.
  matching.revision = std::numeric_limits<uint64_t>::max();
  matching.precondition = WritePrecondition::matches(EntityVersion{0, ""});
  operations.push_back(matching);
  // Each entity type, so each JSON name in kAllEntityTypes is both written and read.
  for (EntityType kind : kAllEntityTypes) {
    WriteTombstoneOperation op = tombstone_write();
    op.kind = kind;
    operations.push_back(op);
  }
  for (const auto& operation : operations) {
    const std::string text = write_queued_operation_json(operation);
    auto read = parse_queued_operation_json(text);
    ASSERT_TRUE(read.ok()) << read.error() << "\n" << text;
    // Equality compares every member, including the normalized field values.
    EXPECT_EQ(read.value(), operation) << text;
  }
}

// Texts built from members, so that a case can swap one of them.
std::string env_text(const std::string& extra = "", const std::string& id = kId) {
  return R"({"schema_version":1,"type":"person","id":")" + id + R"(","revision":3,"updated_at":")" + kTime +
         R"(","updated_by":")" + kBy + "\"" + extra + "}";
}
// The defaults give a valid mutation with no fields and a Remove body.
std::string mutation_text(const std::string& fields = "{}", const std::string& body = R"({"action":"remove"})",
                          const std::string& envelope = env_text()) {
  return R"({"envelope":)" + envelope + R"(,"fields":)" + fields + R"(,"body":)" + body + "}";
}
std::string entity_text(const std::string& mutation = mutation_text(),
                        const std::string& precondition = R"({"condition":"absent"})",
                        const std::string& kind = R"("person")") {
  // The member order follows the writer, with operation first, so cases that are accepted
  // unchanged read back to the very same text.
  return R"({"operation":"write_entity","kind":)" + kind + R"(,"mutation":)" + mutation +
         R"(,"precondition":)" + precondition + "}";
}
// Each parameter is the raw JSON text of its member, quotes included, so a case can put in a
// number, a fraction or a quoted number.
std::string tombstone_text(const std::string& entity_id = "\"" + kId + "\"", const std::string& revision = "7",
                           const std::string& updated_at = "\"" + kTime + "\"") {
  // With its defaults this is exactly what the writer gives for such a tombstone, so the cases
  // compare read-back text with it.
  return R"({"operation":"write_tombstone","kind":"tag","entity_id":)" + entity_id + R"(,"revision":)" + revision +
         R"(,"updated_at":)" + updated_at + R"(,"updated_by":")" + kBy + R"(","precondition":{"condition":"absent"}})";
}

// One row of the table-driven tests.
struct Case {
  std::string name;
  std::string text;
  std::string expected;  // "read: <written again>" or the fault
};

TEST(QueuedOperation, ReadsOtherOrdersAndIgnoresUnknownMembers) {
  // Cases that come back as the default entity text compare with this.
  const std::string plain = "read: " + entity_text();
  // An envelope with its members reversed and an unknown nested member "x", which must read as the
  // default envelope.
  const std::string reordered_env =
      R"({"updated_by":")" + kBy + R"(","x":[1,{"y":2}],"updated_at":")" + kTime + R"(","revision":3,"id":")" + kId +
      R"(","type":"person","schema_version":1})";
  // Accepted forms are members in any order, the tag after its content, blanks around the text,
  // and null contents for unit variants. A repeated name in the fields map or inside a value keeps
  // the later one, and "-0" becomes 0 while "-0.0" keeps its text. Tombstone ids may be upper
  // case, braced, a URN or without hyphens, and each is written back canonically. 10:30 at offset
  // +02:00 is the same instant as kTime and is written back as kTime.
  const Case cases[] = {
      {"operation last",
       R"({"precondition":{"condition":"absent"},"mutation":)" + mutation_text() + R"(,"kind":"person","operation":"write_entity"})",
       plain},
      {"unknown members everywhere",
       R"({"note":{"deep":[1,2,3]},"operation":"write_entity","kind":"person","mutation":{"extra":true,"body":{"x":1,"action":"remove"},"fields":{},"envelope":)" +
           reordered_env + R"(},"precondition":{"condition":"absent","why":null},"zzz":0})",
       plain},
      {"value before action", entity_text(mutation_text(R"({"a":{"value":"x","action":"set"}})")),
       "read: " + entity_text(mutation_text(R"({"a":{"action":"set","value":"x"}})"))},
      {"blanks around", " \n\t" + entity_text() + " \r\n ", plain},
      {"relationship_type", entity_text(mutation_text(), R"({"condition":"absent"})", R"("relationship_type")"),
       "read: " + entity_text(mutation_text(), R"({"condition":"absent"})", R"("relationship_type")")},
      {"a field named twice keeps the later", entity_text(mutation_text(R"({"a":{"action":"remove"},"a":{"action":"set","value":1}})")),
       "read: " + entity_text(mutation_text(R"({"a":{"action":"set","value":1}})"))},
      {"preserve with null value", entity_text(mutation_text(R"({"a":{"action":"preserve","value":null}})", R"({"action":"preserve","value":null})")),
       "read: " + entity_text(mutation_text(R"({"a":{"action":"preserve"}})", R"({"action":"preserve"})"))},
      {"absent with null version", entity_text(mutation_text(), R"({"condition":"absent","version":null})"), plain},
      {"field values as JSON values", entity_text(mutation_text(R"({"a":{"action":"set","value":{"z":-0,"y":[1.50,-0.0,1E2],"z":2}}})")),
       "read: " + entity_text(mutation_text(R"({"a":{"action":"set","value":{"y":[1.50,-0.0,1E2],"z":2}}})"))},
      {"minus zero becomes 0", entity_text(mutation_text(R"({"a":{"action":"set","value":-0}})")),
       "read: " + entity_text(mutation_text(R"({"a":{"action":"set","value":0}})"))},
      {"largest revision", tombstone_text("\"" + kId + "\"", "18446744073709551615"), "read: " + tombstone_text("\"" + kId + "\"", "18446744073709551615")},
      {"tombstone id in upper case", tombstone_text("\"0F8FAD5B-D9CB-469F-A165-70867728950E\""), "read: " + tombstone_text()},
      {"tombstone id in braces", tombstone_text("\"{" + kId + "}\""), "read: " + tombstone_text()},
      {"tombstone id as URN", tombstone_text("\"urn:uuid:" + kId + "\""), "read: " + tombstone_text()},
      {"tombstone id without hyphens", tombstone_text("\"0f8fad5bd9cb469fa16570867728950e\""), "read: " + tombstone_text()},
      {"time with offset", tombstone_text("\"" + kId + "\"", "7", R"("2024-05-01T10:30:00+02:00")"), "read: " + tombstone_text()},
  };
  // Each text is read and, when accepted, written again.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.name;
}

// The removal of an attachment file names the file by its canonical UUID text, which is
// all it names: any other form, or a member it does not know, is refused or skipped as
// for the writes.
TEST(QueuedOperation, ARemovalOfAnAttachmentReadsBackAndNamesItsFileCanonically) {
  // Built from a lenient parse of a canonical text, so the name writes back as kId.
  const RemoveAttachmentOperation removal{uuid(kId)};
  const std::string text = write_queued_operation_json(removal);
  EXPECT_EQ(text, R"({"operation":"remove_attachment","name":")" + kId + R"("})");
  EXPECT_EQ(error_of(text), "read: " + text);
  // Members in another order plus an unknown member read back to the same written text.
  EXPECT_EQ(error_of(R"({"name":")" + kId + R"(","extra":1,"operation":"remove_attachment"})"),
            "read: " + text);
  // Unlike a tombstone's ids, the name must be canonical: upper case is refused, and a path fails
  // at its first character, index 0.
  const Case cases[] = {
      {"no name", R"({"operation":"remove_attachment"})", "missing field `name`"},
      {"upper case", R"({"operation":"remove_attachment","name":"0F8FAD5B-D9CB-469F-A165-70867728950E"})",
       "UUID parsing failed: canonical UUID must use lowercase hyphenated text"},
      {"a path", R"({"operation":"remove_attachment","name":"../secret"})",
       "UUID parsing failed: invalid character: found `.` at 0"},
      {"a number", R"({"operation":"remove_attachment","name":5})",
       "invalid type: integer `5`, expected a formatted UUID string"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.name;
}

// A delete's file removal rides in its tombstone's row, after the members every earlier
// reader knows: a text without it is a tombstone alone, as rows queued before it are, and
// a reader that skips members it does not know still writes the tombstone.
TEST(QueuedOperation, ATombstoneCarriesItsFilesRemovalAsALastMemberThatMayBeLeftOut) {
  WriteTombstoneOperation with_file = tombstone_write();
  with_file.remove_attachment = uuid(kBy);
  const std::string text = write_queued_operation_json(with_file);
  // The text with a file equals the text without one, minus its closing brace, plus the new
  // member. The member is written last and leaves everything before it unchanged.
  EXPECT_EQ(text, write_queued_operation_json(tombstone_write()).substr(
                      0, write_queued_operation_json(tombstone_write()).size() - 1) +
                      R"(,"remove_attachment":")" + kBy + R"("})");
  auto read = parse_queued_operation_json(text);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), QueuedWorkspaceOperation(with_file));
  // A tombstone text without the member reads back with the optional left empty.
  auto alone = parse_queued_operation_json(write_queued_operation_json(tombstone_write()));
  ASSERT_TRUE(alone.ok()) << alone.error();
  EXPECT_FALSE(std::get<WriteTombstoneOperation>(alone.value()).remove_attachment.has_value());
  const std::string before = tombstone_text();
  // Builds a tombstone text with the given raw member appended last.
  auto with = [&](const std::string& member) {
    return before.substr(0, before.size() - 1) + R"(,"remove_attachment":)" + member + "}";
  };
  // The member is accepted in first place too, since members may come in any order. Null is a type
  // fault, not a missing file, and a second copy is a duplicate.
  const Case cases[] = {
      {"first member", R"({"remove_attachment":")" + kId + R"(",)" + before.substr(1),
       "read: " + with("\"" + kId + "\"")},
      {"upper case", with("\"0F8FAD5B-D9CB-469F-A165-70867728950E\""),
       "UUID parsing failed: canonical UUID must use lowercase hyphenated text"},
      {"a path", with("\"../secret\""), "UUID parsing failed: invalid character: found `.` at 0"},
      {"null", with("null"), "invalid type: null, expected a formatted UUID string"},
      {"twice", with("\"" + kId + "\",\"remove_attachment\":\"" + kId + "\""),
       "duplicate field `remove_attachment`"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.name;
}

TEST(QueuedOperation, ReportsEveryFault) {
  // The object and 127 arrays nest 128 deep. The text is 5 + 127 = 132 characters long, and the
  // fault stands at column 132, the last bracket.
  const std::string deep = R"({"x":)" + std::string(127, '[');
  // For {"operation":"x" the name ends at column 16, and for "WRITE_ENTITY" at column 27. The
  // "syntax" text ends after 27 characters. A trailing " x" puts the x at the text's length plus
  // 2, while a second {} starts at its length plus 1. In "schema_version twice" the repeat is
  // reported, although its second value, 4294967296, is also beyond u32. The last case shows that
  // text order decides between field faults: precondition comes first in the text, though kind is
  // declared first.
  const Case cases[] = {
      // Faults of the text and of "operation" carry the position.
      {"not an object", "5", "invalid type: integer `5`, expected internally tagged enum QueuedWorkspaceOperation at line 1 column 1"},
      {"an array", " []", "invalid type: sequence, expected internally tagged enum QueuedWorkspaceOperation at line 1 column 1"},
      {"empty text", "", "EOF while parsing a value at line 1 column 0"},
      {"no operation", R"({"kind":"person","mutation":{},"precondition":{}})", "missing field `operation` at line 1 column 49"},
      {"operation twice", R"({"operation":"write_tombstone", "operation" :"write_tombstone"})",
       "duplicate field `operation` at line 1 column 44"},
      {"unknown operation", R"({"operation":"x"})", "unknown variant `x`, expected one of `write_entity`, `write_tombstone`, `remove_attachment` at line 1 column 16"},
      {"operation in upper case", R"({"operation":"WRITE_ENTITY"})",
       "unknown variant `WRITE_ENTITY`, expected one of `write_entity`, `write_tombstone`, `remove_attachment` at line 1 column 27"},
      {"operation of the wrong type", R"({"operation":1})", "invalid type: integer `1`, expected variant identifier at line 1 column 14"},
      {"operation as an object", R"({"operation":{}})", "invalid type: map, expected variant identifier at line 1 column 13"},
      {"trailing characters", entity_text() + " x", "trailing characters at line 1 column " + std::to_string(entity_text().size() + 2)},
      {"second value", entity_text() + "{}", "trailing characters at line 1 column " + std::to_string(entity_text().size() + 1)},
      {"syntax", R"({"operation":"write_entity")", "EOF while parsing an object at line 1 column 27"},
      {"nesting", deep, "recursion limit exceeded at line 1 column 132"},
      // Faults in the variant's fields carry none.
      {"only operation", R"({"operation":"write_entity"})", "missing field `kind`"},
      {"kind twice", R"({"operation":"write_entity","kind":"person","kind":"person"})", "duplicate field `kind`"},
      {"kind without underscore", entity_text(mutation_text(), R"({"condition":"absent"})", R"("relationshiptype")"),
       "unknown variant `relationshiptype`, expected one of `profile`, `organization`, `tag`, `person`, "
       "`relationship_type`, `interaction`, `project`, `relationship`, `reminder`, `archive`"},
      {"kind in upper case", entity_text(mutation_text(), R"({"condition":"absent"})", R"("PERSON")"),
       "unknown variant `PERSON`, expected one of `profile`, `organization`, `tag`, `person`, "
       "`relationship_type`, `interaction`, `project`, `relationship`, `reminder`, `archive`"},
      {"kind as a number", entity_text(mutation_text(), R"({"condition":"absent"})", "3"),
       "invalid type: integer `3`, expected string or map"},
      {"mutation of the wrong type", entity_text("1"), "invalid type: integer `1`, expected struct EntityMutation"},
      {"mutation without body", entity_text(R"({"envelope":)" + env_text() + R"(,"fields":{}})"), "missing field `body`"},
      {"envelope of the wrong type", entity_text(mutation_text("{}", R"({"action":"remove"})", "[]")),
       "invalid type: sequence, expected struct EntityEnvelope"},
      {"envelope without updated_by",
       entity_text(mutation_text("{}", R"({"action":"remove"})", R"({"schema_version":1,"type":"t","id":")" + kId + R"(","revision":1,"updated_at":")" + kTime + "\"}")),
       "missing field `updated_by`"},
      {"envelope id twice", entity_text(mutation_text("{}", R"({"action":"remove"})", env_text(R"(,"id":")" + kId + "\""))),
       "duplicate field `id`"},
      {"envelope id in upper case",
       entity_text(mutation_text("{}", R"({"action":"remove"})", env_text("", "0F8FAD5B-D9CB-469F-A165-70867728950E"))),
       "canonical UUID must use lowercase hyphenated text"},
      {"envelope schema_version twice", entity_text(mutation_text("{}", R"({"action":"remove"})", env_text(R"(,"schema_version":4294967296)"))),
       "duplicate field `schema_version`"},
      {"envelope type of the wrong type",
       entity_text(mutation_text("{}", R"({"action":"remove"})", R"({"schema_version":1,"type":5})")),
       "invalid type: integer `5`, expected a string"},
      {"schema_version beyond u32",
       entity_text(mutation_text("{}", R"({"action":"remove"})", R"({"schema_version":4294967296})")),
       "invalid value: integer `4294967296`, expected u32"},
      {"fields of the wrong type", entity_text(mutation_text("[]")), "invalid type: sequence, expected a map"},
      {"field change of the wrong type", entity_text(mutation_text(R"({"a":5})")),
       "invalid type: integer `5`, expected adjacently tagged enum MutationValue"},
      {"unknown action", entity_text(mutation_text(R"({"a":{"action":"keep"}})")),
       "unknown variant `keep`, expected one of `preserve`, `set`, `remove`"},
      {"action of the wrong type", entity_text(mutation_text(R"({"a":{"action":1}})")),
       "invalid type: integer `1`, expected string or map"},
      {"action missing", entity_text(mutation_text(R"({"a":{"value":1}})")), "missing field `action`"},
      {"action twice", entity_text(mutation_text(R"({"a":{"action":"set","action":"set","value":1}})")),
       "duplicate field `action`"},
      {"value twice", entity_text(mutation_text(R"({"a":{"action":"set","value":1,"value":2}})")), "duplicate field `value`"},
      {"value twice before action", entity_text(mutation_text(R"({"a":{"value":1,"value":2,"action":"set"}})")),
       "duplicate field `value`"},
      {"set without value", entity_text(mutation_text(R"({"a":{"action":"set"}})")), "missing field `value`"},
      {"preserve with a value", entity_text(mutation_text(R"({"a":{"action":"preserve","value":1}})")),
       "invalid type: integer `1`, expected unit variant MutationValue::Preserve"},
      {"remove with a value", entity_text(mutation_text("{}", R"({"action":"remove","value":"x"})")),
       "invalid type: string \"x\", expected unit variant MutationValue::Remove"},
      {"body set to a number", entity_text(mutation_text("{}", R"({"action":"set","value":5})")),
       "invalid type: integer `5`, expected a string"},
      {"precondition of the wrong type", entity_text(mutation_text(), "null"),
       "invalid type: null, expected adjacently tagged enum WritePrecondition"},
      {"unknown condition", entity_text(mutation_text(), R"({"condition":"exists"})"),
       "unknown variant `exists`, expected `absent` or `matches`"},
      {"matches without version", entity_text(mutation_text(), R"({"condition":"matches"})"), "missing field `version`"},
      {"absent with a version", entity_text(mutation_text(), R"({"condition":"absent","version":{}})"),
       "invalid type: map, expected unit variant WritePrecondition::Absent"},
      {"version of the wrong type", entity_text(mutation_text(), R"({"condition":"matches","version":"x"})"),
       "invalid type: string \"x\", expected struct EntityVersion"},
      {"version without content_hash", entity_text(mutation_text(), R"({"condition":"matches","version":{"revision":1}})"),
       "missing field `content_hash`"},
      {"content_hash of the wrong type", entity_text(mutation_text(), R"({"condition":"matches","version":{"revision":1,"content_hash":null}})"),
       "invalid type: null, expected a string"},
      {"revision with a fraction", tombstone_text("\"" + kId + "\"", "1.0"), "invalid type: floating point `1.0`, expected u64"},
      {"revision negative", tombstone_text("\"" + kId + "\"", "-1"), "invalid value: integer `-1`, expected u64"},
      {"revision beyond u64", tombstone_text("\"" + kId + "\"", "18446744073709551616"),
       "invalid value: integer `18446744073709551616`, expected u64"},
      {"revision as text", tombstone_text("\"" + kId + "\"", "\"7\""), "invalid type: string \"7\", expected u64"},
      {"tombstone id of the wrong type", tombstone_text("5"), "invalid type: integer `5`, expected a formatted UUID string"},
      {"tombstone id unreadable", tombstone_text("\"xyz\""), "UUID parsing failed: " + Uuid::parse("xyz").error()},
      {"updated_at of the wrong type", tombstone_text("\"" + kId + "\"", "7", "1"),
       "invalid type: integer `1`, expected an RFC 3339 formatted date and time string"},
      {"updated_at unreadable", tombstone_text("\"" + kId + "\"", "7", "\"soon\""), Timestamp::parse_rfc3339("soon").error()},
      {"tombstone field missing", R"({"operation":"write_tombstone","kind":"tag"})", "missing field `entity_id`"},
      {"entity fields are not tombstone fields", R"({"operation":"write_tombstone","kind":"tag","mutation":{}})",
       "missing field `entity_id`"},
      {"fields in text order: first fault wins",
       R"({"operation":"write_entity","precondition":1,"kind":2,"mutation":3})",
       "invalid type: integer `1`, expected adjacently tagged enum WritePrecondition"},
  };
  // A revision of 1.0 is a type fault and -1 an invalid value, while 18446744073709551616, one
  // past the largest u64, is also an invalid value. "mutation" in a tombstone is ignored, so the
  // first missing tombstone field is the one reported.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace quillory
