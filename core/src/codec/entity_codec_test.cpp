/*
 * Tests the entity file codec. decode_entity_file turns a path and its bytes into an
 * EntityDocument with an envelope, sorted fields and an optional body, and encode_entity_file
 * writes that document back. envelope_from_entity_map takes the envelope out of a plain JSON
 * object. The path's extension picks the format: ".md" means YAML frontmatter plus a body, and
 * ".json" means one object with no body. The tests check byte-for-byte round trips, the exact code
 * and message of each refusal, CR LF folding, where the frontmatter ends, and the number rules on
 * both reading and writing.
 */
#include "codec/entity_codec.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory {
namespace {

// The six envelope keys a decoded file needs, in byte order; markdown() appends them after the
// caller's own field lines.
const std::string kEnvelopeLines =
    "id: 0190f5c2-7d1e-7a3b-8c4d-5e6f7a8b9c0d\n"
    "revision: 3\n"
    "schema_version: 1\n"
    "type: person\n"
    "updated_at: 2024-05-01T10:00:00Z\n"
    "updated_by: 11111111-2222-4333-8444-555555555555\n";

// A Markdown entity already in its written form, with envelope keys and fields interleaved in byte
// order, so encoding its decoded document must give these exact bytes back.
const std::string kPersonMarkdown =
    "---\n"
    "emails:\n"
    "- ada@example.com\n"
    "id: 0190f5c2-7d1e-7a3b-8c4d-5e6f7a8b9c0d\n"
    "name: Ada\n"
    "revision: 3\n"
    "schema_version: 1\n"
    "score: 1.5\n"
    "type: person\n"
    "updated_at: 2024-05-01T10:00:00Z\n"
    "updated_by: 11111111-2222-4333-8444-555555555555\n"
    "---\n"
    "Met at the conference.\n";

// The JSON written form uses a two-space indent and byte-ordered keys, so "Name" comes before
// "id". The score is written 1.50 to show that the number text survives a round trip.
const std::string kPersonJson =
    "{\n"
    "  \"Name\": \"x\",\n"
    "  \"id\": \"0190f5c2-7d1e-7a3b-8c4d-5e6f7a8b9c0d\",\n"
    "  \"name\": \"Ada\",\n"
    "  \"revision\": 3,\n"
    "  \"schema_version\": 1,\n"
    "  \"score\": 1.50,\n"
    "  \"type\": \"person\",\n"
    "  \"updated_at\": \"2024-05-01T10:00:00Z\",\n"
    "  \"updated_by\": \"11111111-2222-4333-8444-555555555555\"\n"
    "}\n";

// Field lines go before the envelope and must each end in "\n", or the first envelope line would
// join the last field line. The body defaults to empty, so markdown("") decodes to an empty body
// rather than to no body.
std::string markdown(std::string_view fields, std::string_view body = "") {
  return "---\n" + std::string(fields) + kEnvelopeLines + "---\n" + std::string(body);
}

// On failure this records a nonfatal failure showing the bytes and the message, then returns a
// default EntityDocument so the test keeps running and its later comparisons fail as well.
EntityDocument decode_ok(std::string_view path, std::string_view bytes) {
  auto decoded = decode_entity_file(path, bytes);
  EXPECT_TRUE(decoded.ok()) << bytes << "\n" << (decoded.ok() ? "" : decoded.error().message);
  return decoded.ok() ? std::move(decoded).value() : EntityDocument{};
}

std::string encode_ok(std::string_view path, const EntityDocument& document) {
  auto encoded = encode_entity_file(path, document);
  EXPECT_TRUE(encoded.ok()) << (encoded.ok() ? "" : encoded.error().message);
  return encoded.ok() ? std::move(encoded).value() : "";
}

// Looks the key up in the sorted fields; an absent key yields the string "<absent>", so a
// comparison fails with a readable value instead of touching a null pointer.
json::Value field(const EntityDocument& document, std::string_view key) {
  const json::Value* found = json::sorted_find(document.fields, key);
  return found ? *found : json::Value("<absent>");
}

// The six envelope keys are moved into document.envelope, so fields keeps only the three others.
TEST(EntityCodec, DecodesAndEncodesAMarkdownFileByteForByte) {
  EntityDocument document = decode_ok("people/ada.md", kPersonMarkdown);
  EXPECT_EQ(document.envelope.type, "person");
  EXPECT_EQ(document.envelope.revision, 3u);
  EXPECT_EQ(document.envelope.schema_version, 1u);
  EXPECT_EQ(document.body, "Met at the conference.\n");
  ASSERT_EQ(document.fields.size(), 3u);
  EXPECT_EQ(field(document, "name"), json::Value("Ada"));
  // The frontmatter number keeps its text "1.5" as a JSON number.
  EXPECT_EQ(field(document, "score"), json::Value::number("1.5"));
  EXPECT_EQ(field(document, "emails"), json::Value(json::Array{json::Value("ada@example.com")}));
  EXPECT_EQ(encode_ok("people/ada.md", document), kPersonMarkdown);
}

// A JSON file decodes to no body at all (nullopt, not an empty string), and its number texts stay
// as written, so 1.50 is not shortened.
TEST(EntityCodec, DecodesAndEncodesAJsonFileKeepingNumberTexts) {
  EntityDocument document = decode_ok("a.json", kPersonJson);
  EXPECT_EQ(document.body, std::nullopt);
  EXPECT_EQ(field(document, "score"), json::Value::number("1.50"));
  EXPECT_EQ(encode_ok("a.json", document), kPersonJson);
  // The body never reaches a JSON file.
  document.body = "dropped";
  EXPECT_EQ(encode_ok("a.json", document), kPersonJson);
}

// One refusal: decoding these bytes under this path must fail with exactly this code and message.
struct Failure {
  std::string path;
  std::string bytes;
  ErrorCode code;
  std::string message;
};

// The extension is checked before the bytes are read, so "a.txt" with an invalid byte still gets
// Unsupported. Matching is case sensitive ("a.JSON", "a.Md"), needs a name before the dot (".md",
// "dir/.md"), and looks only at the final path component ("a.md/b").
TEST(EntityCodec, RefusesBrokenFilesWithTheirMessage) {
  const std::string range = "Workspace Format 1 整数必须位于 [-9007199254740991, 9007199254740991]：";
  const std::string not_finite = "Workspace Format 1 浮点数必须是有限 IEEE-754 binary64 值：";
  const std::string unsupported = "Workspace 实体仅支持 .json 或 .md。";
  const Failure cases[] = {
      {"a.JSON", kPersonJson, ErrorCode::Unsupported, unsupported},
      {"a.Md", kPersonMarkdown, ErrorCode::Unsupported, unsupported},
      {"a", kPersonJson, ErrorCode::Unsupported, unsupported},
      {".md", kPersonMarkdown, ErrorCode::Unsupported, unsupported},
      {"dir/.md", kPersonMarkdown, ErrorCode::Unsupported, unsupported},
      {"a.markdown", kPersonMarkdown, ErrorCode::Unsupported, unsupported},
      {"a.md/b", kPersonMarkdown, ErrorCode::Unsupported, unsupported},
      {"a.", kPersonMarkdown, ErrorCode::Unsupported, unsupported},
      {"a.txt", "\xff not even looked at", ErrorCode::Unsupported, unsupported},

      {"a.json", "{", ErrorCode::CorruptData, "JSON 实体损坏：EOF while parsing an object at line 1 column 1"},
      {"a.json", kPersonJson + "{}", ErrorCode::CorruptData, "JSON 实体损坏：trailing characters at line 12 column 1"},
      {"a.json", "[1]", ErrorCode::CorruptData, "JSON 实体必须是对象。"},
      {"a.json", "[1, 1e400]", ErrorCode::CorruptData, not_finite + "1e400"},
      {"a.json", "{\"a\": 9007199254740992}", ErrorCode::CorruptData, range + "9007199254740992"},
      {"a.json", "{\"id\": 1}", ErrorCode::CorruptData, "实体 Envelope 损坏：invalid type: number, expected a string"},

      {"a.md", "---\na: \xc3\x28\n---\n", ErrorCode::CorruptData,
       "Markdown 不是 UTF-8：invalid utf-8 sequence of 1 bytes from index 7"},
      {"a.md", "---\na: \xe4\xb8", ErrorCode::CorruptData, "Markdown 不是 UTF-8：incomplete utf-8 byte sequence from index 7"},
      {"a.md", "\xef\xbb\xbf" + kPersonMarkdown, ErrorCode::CorruptData, "Markdown 缺少 YAML Frontmatter。"},
      {"a.md", "\n" + kPersonMarkdown, ErrorCode::CorruptData, "Markdown 缺少 YAML Frontmatter。"},
      {"a.md", "--- \n" + kPersonMarkdown.substr(4), ErrorCode::CorruptData, "Markdown 缺少 YAML Frontmatter。"},
      {"a.md", "---\n" + kEnvelopeLines + "---", ErrorCode::CorruptData, "Markdown Frontmatter 未闭合。"},
      {"a.md", "---\n" + kEnvelopeLines + "--- \nbody", ErrorCode::CorruptData, "Markdown Frontmatter 未闭合。"},
      {"a.md", "---\n---\n", ErrorCode::CorruptData, "Markdown Frontmatter 未闭合。"},
      {"a.md", "---\n\n---\n", ErrorCode::CorruptData, "YAML Frontmatter 必须是对象。"},
      {"a.md", "---\n- a\n---\n", ErrorCode::CorruptData, "YAML Frontmatter 必须是对象。"},
      {"a.md", markdown("a: [1\n"), ErrorCode::CorruptData,
       "YAML Frontmatter 损坏：did not find expected ',' or ']' at line 2 column 3, while parsing a flow sequence at line 1 column 4"},
      {"a.md", markdown("name: a\nname: b\n"), ErrorCode::CorruptData,
       "YAML Frontmatter 损坏：duplicate key at line 2 column 1"},
      {"a.md", markdown("n: 9007199254740992\n"), ErrorCode::CorruptData, range + "9007199254740992"},
      {"a.md", markdown("n: -9007199254740992\n"), ErrorCode::CorruptData, range + "-9007199254740992"},
      {"a.md", markdown("9007199254740992: key\n"), ErrorCode::CorruptData, range + "9007199254740992"},
      {"a.md", markdown("n: .inf\n"), ErrorCode::CorruptData, not_finite + ".inf"},
      {"a.md", markdown("n: -.inf\n"), ErrorCode::CorruptData, not_finite + "-.inf"},
      {"a.md", markdown("n: [.nan]\n"), ErrorCode::CorruptData, not_finite + ".nan"},
      {"a.md", markdown("~: null key\n"), ErrorCode::CorruptData, "YAML 无法转换：key must be a string"},
      {"a.md", "---\nname: a\n---\n", ErrorCode::CorruptData, "实体 Envelope 损坏：missing field `schema_version`"},
      {"a.md", std::string(kPersonMarkdown).replace(kPersonMarkdown.find("revision: 3"), 11, "revision: x"),
       ErrorCode::CorruptData, "实体 Envelope 损坏：invalid type: string \"x\", expected u64"},
  };
  // ASSERT stops at the first case that unexpectedly decodes, since calling error() on a success
  // would be meaningless.
  for (const Failure& c : cases) {
    auto decoded = decode_entity_file(c.path, c.bytes);
    ASSERT_FALSE(decoded.ok()) << c.path << "\n" << c.bytes;
    EXPECT_EQ(decoded.error(), CommandError::make(c.code, c.message)) << c.bytes << "\n" << decoded.error().message;
  }
}

// The CR LF copy puts a CR before every LF in both the frontmatter and the body, and it must
// decode to exactly the same document as the LF form.
TEST(EntityCodec, FoldsCrLfOnlyWhereItStands) {
  std::string crlf;
  for (char c : markdown("name: Ada\n", "line one\nline two\n")) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EntityDocument lf = decode_ok("a.md", markdown("name: Ada\n", "line one\nline two\n"));
  EXPECT_EQ(decode_ok("a.md", crlf), lf);
  EXPECT_EQ(lf.body, "line one\nline two\n");
  // A lone CR stays.
  EXPECT_EQ(decode_ok("a.md", markdown("", "a\rb\r\n")).body, "a\rb\n");
}

TEST(EntityCodec, AReadBodyNeverHoldsCrLfSoSavingAgainKeepsIt) {
  // Folding only the last pair of "\r\r\n" would leave "\r\n" in the body; saving writes it
  // and the next read would fold it again, losing a CR on every save.
  EntityDocument first = decode_ok("a.md", markdown("", "A\r\r\nB\r\r\r\n"));
  // Each run of CRs before an LF folds away entirely, so "A\r\r\n" becomes "A\n" and "B\r\r\r\n"
  // becomes "B\n". A CR not followed by LF stays, as the test above shows.
  EXPECT_EQ(first.body, "A\nB\n");
  // The read body holds no CR LF, so encoding and decoding again gives an equal document: the
  // written form is a fixed point.
  EXPECT_EQ(decode_ok("a.md", encode_ok("a.md", first)), first);
}

// The body starts right after the first "---" line that closes the frontmatter, and any later
// "---" lines are plain body text.
TEST(EntityCodec, SplitsTheFrontmatterAtTheFirstClosingLine) {
  EXPECT_EQ(decode_ok("a.md", markdown("", "\nText")).body, "\nText");
  EXPECT_EQ(decode_ok("a.md", markdown("")).body, "");
  EXPECT_EQ(decode_ok("a.md", markdown("", "---\nmore\n---\n")).body, "---\nmore\n---\n");
  // A document separator inside the frontmatter closes it; what follows is body.
  EntityDocument split = decode_ok("a.md", "---\n" + kEnvelopeLines + "---\nname: x\n---\n");
  EXPECT_EQ(split.body, "name: x\n---\n");
  // The fields are empty because "name: x" fell into the body.
  EXPECT_TRUE(split.fields.empty());
  // "--- " with a trailing space does not close it, and YAML takes it for a second document.
  auto second = decode_entity_file("a.md", "---\n" + kEnvelopeLines + "--- \nname: x\n---\n");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, "YAML Frontmatter 损坏：more than one document at line 7 column 1");
}

// Body bytes pass through unchanged, including text with no final line feed, a lone "---" line and
// non-ASCII text.
TEST(EntityCodec, KeepsTheBodyBytesThroughARoundTrip) {
  for (std::string body : {"", "\nText", "\n\n", "no final line feed", "---\n", "中文\n"}) {
    EntityDocument document = decode_ok("a.md", markdown("", body));
    EXPECT_EQ(document.body, body);
    EXPECT_EQ(encode_ok("a.md", document), markdown("", body));
  }
  EntityDocument no_body = decode_ok("a.md", markdown(""));
  // A document with no body (nullopt) encodes the same as one with an empty body.
  no_body.body.reset();
  EXPECT_EQ(encode_ok("a.md", no_body), markdown(""));
}

// Scalar keys become their text, so 1 becomes "1" and true becomes "true", and a tagged value
// becomes a one-member object keyed by its tag. When written, "1" is quoted so it reads back as a
// string, and the object turns back into the tag.
TEST(EntityCodec, TakesFrontmatterKeysAsTheirText) {
  EntityDocument document = decode_ok("a.md", markdown("1: one\ntrue: yes\nwhen: !date 2024\n"));
  EXPECT_EQ(field(document, "1"), json::Value("one"));
  EXPECT_EQ(field(document, "true"), json::Value("yes"));
  EXPECT_EQ(field(document, "when"), json::Value(json::Object{json::Member{"!date", json::Value::number("2024")}}));
  std::string encoded = encode_ok("a.md", document);
  EXPECT_NE(encoded.find("'1': one\n"), std::string::npos) << encoded;
  EXPECT_NE(encoded.find("when: !date 2024\n"), std::string::npos) << encoded;
  EXPECT_EQ(decode_ok("a.md", encoded), document);
}

// Fields that share a name with an envelope key are not written; the envelope values win. The
// output equals the original encoding even though inserting at position 1 leaves the fields out of
// key order.
TEST(EntityCodec, WritesTheEnvelopeOverFieldsOfTheSameName) {
  EntityDocument document = decode_ok("a.md", kPersonMarkdown);
  const std::string expected = encode_ok("a.md", document);
  document.fields.insert(document.fields.begin() + 1, json::Member{"revision", json::Value::number("99")});
  document.fields.push_back(json::Member{"type", json::Value("not a person")});
  EXPECT_EQ(encode_ok("a.md", document), expected);
}

// Byte order puts uppercase "N" before every lowercase key, so "Name" comes ahead of "id" and
// "name".
TEST(EntityCodec, OrdersJsonKeysByTheirBytes) {
  EntityDocument document = decode_ok("a.json", kPersonJson);
  std::string out = encode_ok("a.json", document);
  size_t upper = out.find("\"Name\"");
  size_t id = out.find("\"id\"");
  size_t lower = out.find("\"name\"");
  size_t revision = out.find("\"revision\"");
  EXPECT_TRUE(upper < id && id < lower && lower < revision) << out;
}

// Markdown writes floats through binary64. 1.50 becomes 1.5, 1e2 becomes 100.0, 1e-400 underflows
// to 0.0, and the long float becomes 1.2345678901234567e19. "-0" is an integer text, so it becomes
// 0. Reading gives new texts, and encoding those again is stable.
TEST(EntityCodec, MarkdownKeepsFloatValuesButNotTheirText) {
  auto parsed = json::parse(R"({"a": 1.50, "b": 1e2, "c": -0, "d": 2.0, "e": 1e-400, "f": 12345678901234567890.5})");
  ASSERT_TRUE(parsed.ok());
  EntityDocument document = decode_ok("a.md", markdown(""));
  document.fields = std::move(parsed->as_object());
  std::string md = encode_ok("a.md", document);
  EXPECT_NE(md.find("a: 1.5\nb: 100.0\nc: 0\nd: 2.0\ne: 0.0\nf: 1.2345678901234567e19\n"), std::string::npos) << md;
  EntityDocument back = decode_ok("a.md", md);
  EXPECT_EQ(field(back, "a"), json::Value::number("1.5"));
  EXPECT_EQ(field(back, "b"), json::Value::number("100.0"));
  EXPECT_EQ(field(back, "c"), json::Value::number("0"));
  EXPECT_EQ(encode_ok("a.md", back), md);
  // A JSON file keeps every text as written.
  std::string json_text = encode_ok("a.json", document);
  EXPECT_NE(json_text.find("\"a\": 1.50,\n  \"b\": 1e2,\n  \"c\": -0,"), std::string::npos) << json_text;
}

// These strings look like other YAML scalars, carry edge spaces, newlines or CR LF, or start with
// indicators. Each must read back as the same string: as a value, in a list, and as a key and
// value inside a nested object.
TEST(EntityCodec, StringsReadBackAsTheSameStrings) {
  const char* strings[] = {"true", "0123", "", "~", "1e3", ".inf", "- x", "a: b", "#x", " lead", "trail ",
                           "multi\nline", "multi\nline\n", "multi\nline\n\n", "\n", " lead\nline", "end \nx",
                           "\t", "中文", "!tag", "---", "x\r\ny", "9007199254740992"};
  EntityDocument document = decode_ok("a.md", markdown(""));
  for (const char* s : strings) {
    // "zz_last" sorts after every envelope key, so its value is the last frontmatter line before
    // the closing "---".
    document.fields = {json::Member{"a", json::Value(s)}, json::Member{"zz_last", json::Value(s)},
                       json::Member{"list", json::Value(json::Array{json::Value(s)})},
                       json::Member{std::string("k") + s, json::Value(json::Object{json::Member{s, json::Value(s)}})}};
    // Decoded fields come sorted by key, so the built fields must be sorted too for the comparison
    // to succeed.
    json::sort_members(document.fields);
    std::string md = encode_ok("a.md", document);
    EXPECT_EQ(decode_ok("a.md", md), document) << md;
  }
  document.fields = {json::Member{"a", json::Value("true")}, json::Member{"b", json::Value("0123")},
                     json::Member{"c", json::Value("")}};
  std::string md = encode_ok("a.md", document);
  // Strings that would read as a bool, a number or an empty value are written in single quotes.
  EXPECT_NE(md.find("a: 'true'\nb: '0123'\nc: ''\n"), std::string::npos) << md;
}

// A "|" literal block keeps its final line feed even when the closing "---" follows at once;
// "zz_notes" sorts last so its block ends the frontmatter.
TEST(EntityCodec, ALiteralBlockAtTheEndOfTheFrontmatterKeepsItsLastLineFeed) {
  EntityDocument document = decode_ok("a.md", markdown(""));
  document.fields = {json::Member{"zz_notes", json::Value("one\ntwo\n")}};
  std::string md = encode_ok("a.md", document);
  EXPECT_NE(md.find("zz_notes: |\n  one\n  two\n---\n"), std::string::npos) << md;
  EXPECT_EQ(field(decode_ok("a.md", md), "zz_notes"), json::Value("one\ntwo\n"));
  // The same for a file written by hand.
  EXPECT_EQ(field(decode_ok("a.md", markdown("") .insert(4, "a: |\n  x\n")), "a"), json::Value("x\n"));
  EXPECT_EQ(field(decode_ok("a.md", "---\n" + kEnvelopeLines + "z: |\n  x\n---\n"), "z"), json::Value("x\n"));
}

// Encoding refuses out-of-range integers with the validation code, in the envelope as in the
// fields. A revision error ends with the field name, not its value. A text beyond 64 bits gets a
// separate "out of safe range" message.
TEST(EntityCodec, RefusesToEncodeNumbersOutsideTheRules) {
  EntityDocument document = decode_ok("a.md", markdown(""));
  document.envelope.revision = 9007199254740992ULL;
  auto revision = encode_entity_file("a.md", document);
  ASSERT_FALSE(revision.ok());
  EXPECT_EQ(revision.error(),
            CommandError::validation("Workspace Format 1 整数必须位于 [-9007199254740991, 9007199254740991]：revision"));

  document.envelope.revision = 1;
  const std::pair<const char*, const char*> cases[] = {
      {"1e400", "Workspace Format 1 浮点数必须是有限 IEEE-754 binary64 值：1e400"},
      {"9007199254740992", "Workspace Format 1 整数必须位于 [-9007199254740991, 9007199254740991]：9007199254740992"},
      {"18446744073709551616", "Workspace Format 1 整数超出安全整数范围：18446744073709551616"},
  };
  for (const auto& [number, message] : cases) {
    document.fields = {json::Member{"n", json::Value::number(number)}};
    // All three paths give the same number error, so numbers are checked before the extension. The
    // Unsupported refusal appears only when no number is bad.
    for (const char* path : {"a.md", "a.json", "a.txt"}) {
      auto encoded = encode_entity_file(path, document);
      ASSERT_FALSE(encoded.ok());
      EXPECT_EQ(encoded.error(), CommandError::validation(message)) << path;
    }
  }
  document.fields.clear();
  auto extension = encode_entity_file("a.txt", document);
  ASSERT_FALSE(extension.ok());
  EXPECT_EQ(extension.error(), CommandError::unsupported("Workspace 实体仅支持 .json 或 .md。"));
}

// Members may come in any order. Of kPersonJson's nine members, the six envelope keys are removed,
// leaving three fields, sorted and unique.
TEST(EntityCodec, TakesTheEnvelopeOutOfAnyObject) {
  auto parsed = json::parse(kPersonJson);
  ASSERT_TRUE(parsed.ok());
  json::Object unsorted = parsed->as_object();
  std::reverse(unsorted.begin(), unsorted.end());
  auto document = envelope_from_entity_map(std::move(unsorted), std::string("b"));
  ASSERT_TRUE(document.ok());
  EXPECT_EQ(document->fields.size(), 3u);
  EXPECT_TRUE(json::is_sorted_unique(document->fields));
  EXPECT_EQ(document->body, "b");

  // A missing envelope key is refused as corrupt data with a message naming the field.
  json::Object missing = parsed->as_object();
  json::sorted_remove(missing, "updated_by");
  auto refused = envelope_from_entity_map(std::move(missing), std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), CommandError::corrupt("实体 Envelope 损坏：missing field `updated_by`"));
}

}  // namespace
}  // namespace quillory
