/*
 * Tests the shape engine through small types that cover each presence rule and the common kinds. A
 * table pairs decode inputs with their exact failure text; further tests check the values the
 * array form fills, defaults, reading into a used record, key-order visiting and compact writing.
 * Each type gets read_json and, where written, write_json as one-line calls on its constexpr
 * shape, and the tests go through the codec's decode_json and to_json_text.
 */
#include "shapes/shape.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

// Small types that exercise every presence rule and the common kinds.
struct Query {
  std::optional<std::string> q;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
};

// The shape lists name before color although color sorts first, so the tests can tell declaration
// order, used for missing fields and writing, from key order, used for visiting.
struct Tag {
  std::optional<std::string> color;
  std::string name;
};

// label is optional, defaults to none and is omitted when none, so a two-element array decodes and
// writing drops the key.
struct Account {
  std::string platform;
  std::string account;
  std::optional<std::string> label;
};

// A function default: or_default calls it on each decode that finds action absent, giving
// "create".
std::string make_action() { return "create"; }

// candidates is required but also taken under the key "items"; names, action and level default to
// empty, to make_action's result and to 3.
struct Import {
  std::vector<Account> candidates;
  std::vector<std::string> names;
  std::string action;
  uint8_t level = 0;
};

// extra is a required free value, so the key must be present, but a JSON null is a valid value for
// it.
struct Mixed {
  bool flag = false;
  std::vector<int64_t> ids;
  std::optional<Account> account;
  json::Value extra;
  std::optional<std::vector<int64_t>> tags;
};

// A defaulted field ahead of a required one.
struct Gap {
  std::vector<std::string> names;
  // name has no default, so an array form of fewer than two elements fails at position 1.
  std::string name;
};

// Declared strict, so an object key that is no field is refused once it is reached in key order.
struct Closed {
  std::string a;
  std::optional<std::string> b;
};

using shapes::field;

// Failure texts use the shape's name, "TagQuery", not the C++ type's name.
constexpr auto kQuery = shapes::shape<Query>("TagQuery",
                                               field("q", &Query::q).optional(),
                                               field("limit", &Query::limit).optional(),
                                               field("offset", &Query::offset).optional());
constexpr auto kTag = shapes::shape<Tag>("TagPayload",
                                           field("name", &Tag::name),
                                           field("color", &Tag::color).optional());
constexpr auto kAccount =
    shapes::shape<Account>("SocialAccount",
                             field("platform", &Account::platform),
                             field("account", &Account::account),
                             field("label", &Account::label).optional().or_default().omit_when_none());
// Both "candidates" and "items" land on field 0, so an object giving both is a duplicate.
constexpr auto kImport =
    shapes::shape<Import>("ApplyImportPayload",
                            field("candidates", &Import::candidates).also_key("items"),
                            field("names", &Import::names).or_default(),
                            field("action", &Import::action).or_default(&make_action),
                            field("level", &Import::level).or_default(uint8_t{3}));
constexpr auto kMixed = shapes::shape<Mixed>("Mixed",
                                               field("flag", &Mixed::flag),
                                               field("ids", &Mixed::ids),
                                               field("account", &Mixed::account).optional(),
                                               field("extra", &Mixed::extra),
                                               field("tags", &Mixed::tags).optional());
constexpr auto kGap = shapes::shape<Gap>("Gap",
                                           field("names", &Gap::names).or_default(),
                                           field("name", &Gap::name));
// strict() is applied to the finished shape and returns a copy with strict_ set.
constexpr auto kClosed = shapes::shape<Closed>("Closed",
                                                 field("a", &Closed::a),
                                                 field("b", &Closed::b).optional())
                             .strict();

// read_json for every test type and write_json for the three that the writing tests print.
std::optional<std::string> read_json(const json::Value& v, Query& out) { return kQuery.read(v, out); }
std::optional<std::string> read_json(const json::Value& v, Tag& out) { return kTag.read(v, out); }
std::optional<std::string> read_json(const json::Value& v, Account& out) { return kAccount.read(v, out); }
std::optional<std::string> read_json(const json::Value& v, Import& out) { return kImport.read(v, out); }
std::optional<std::string> read_json(const json::Value& v, Mixed& out) { return kMixed.read(v, out); }
std::optional<std::string> read_json(const json::Value& v, Gap& out) { return kGap.read(v, out); }
std::optional<std::string> read_json(const json::Value& v, Closed& out) { return kClosed.read(v, out); }
void write_json(const Query& v, std::string& out) { kQuery.write(v, out); }
void write_json(const Account& v, std::string& out) { kAccount.write(v, out); }
void write_json(const Mixed& v, std::string& out) { kMixed.write(v, out); }

// Text that fails to parse fails the test and yields a default json::Value, which is null, so the
// case still runs.
json::Value parse(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : json::Value();
}

// The failure text of decoding `text` as the named test type; "" when it decodes.
template <class T>
std::string failure_of(std::string_view text) {
  auto decoded = decode_json<T>(parse(text));
  return decoded.ok() ? std::string() : decoded.error();
}

template <class T>
std::string failure_of_value(const json::Value& value) {
  // The same for a value built by hand, whose members need not be sorted.
  auto decoded = decode_json<T>(value);
  return decoded.ok() ? std::string() : decoded.error();
}

// expected is the exact failure text, or empty when the input must decode.
struct FailureCase {
  const char* type;
  const char* text;
  const char* expected;
};

// Maps a case's type name to its decode; an unknown name is reported as a test failure.
std::string failure_by_type(const FailureCase& c) {
  const std::string_view type = c.type;
  if (type == "query") return failure_of<Query>(c.text);
  if (type == "tag") return failure_of<Tag>(c.text);
  if (type == "account") return failure_of<Account>(c.text);
  if (type == "import") return failure_of<Import>(c.text);
  if (type == "mixed") return failure_of<Mixed>(c.text);
  if (type == "gap") return failure_of<Gap>(c.text);
  if (type == "closed") return failure_of<Closed>(c.text);
  ADD_FAILURE() << "unknown test type " << type;
  return {};
}

TEST(ShapeTest, DecodeTable) {
  // Worked cases: in ["x","5",5,1] the string "5" at position 1 fails as i64 before the length
  // check counts four elements. 1.0 and 1e2 are refused though whole, and 9223372036854775808 is
  // one past the i64 top. For Gap, [] reports length 1 because position 0 takes its default and
  // position 1 is the first to fail. In {"candidates":[],"items":[]}, "items" sorts second and is
  // named by the primary key. "A" sorts before "a" in byte order, so in Closed it is refused
  // before "a" is read. 256 and -0 are both refused for the uint8_t level.
  const FailureCase cases[] = {
      // Both forms accepted, the array by position.
      {"query", "{}", ""},
      {"query", R"(["x",null,5])", ""},
      {"query", R"({"q":null,"limit":null,"offset":-9223372036854775808})", ""},
      // Too short, too long: optional fields without a default still need their element.
      {"query", "[]", "invalid length 0, expected struct TagQuery with 3 elements"},
      {"query", R"(["x",null])", "invalid length 2, expected struct TagQuery with 3 elements"},
      {"query", R"(["x",null,5,1])", "invalid length 4, expected fewer elements in array"},
      // An element's fault comes before the length test.
      {"query", R"(["x","5",5,1])", R"(invalid type: string "5", expected i64)"},
      {"query", R"({"limit":1.0})", "invalid number"},
      {"query", R"({"limit":1e2})", "invalid number"},
      {"query", R"({"limit":9223372036854775808})", "invalid number"},
      {"query", R"({"limit":true})", "invalid type: boolean `true`, expected i64"},
      // Neither object nor array.
      {"tag", R"("x")", R"(invalid type: string "x", expected struct TagPayload)"},
      {"tag", "7", "invalid type: number, expected struct TagPayload"},
      {"tag", "null", "invalid type: null, expected struct TagPayload"},
      // Required: null is a type error, not an absent value; keys match exactly.
      {"tag", R"({"name":null})", "invalid type: null, expected a string"},
      {"tag", R"({"Name":"x"})", "missing field `name`"},
      {"tag", R"({"name":"","other":[1,{"deep":null}]})", ""},
      // Members are taken in key byte order: "color" fails before "name" is missed.
      {"tag", R"({"color":5})", "invalid type: number, expected a string"},
      {"tag", R"({"zzz":1,"color":"red"})", "missing field `name`"},
      // The array form of a required field given null.
      {"tag", "[null,null]", "invalid type: null, expected a string"},
      // Optional with a default of none: the array may end before it.
      {"account", R"(["wechat","abc"])", ""},
      {"account", R"(["wechat"])", "invalid length 1, expected struct SocialAccount with 3 elements"},
      {"account", R"(["wechat","abc",null,4])", "invalid length 4, expected fewer elements in array"},
      // Missing fields are reported in declaration order.
      {"account", "{}", "missing field `platform`"},
      {"account", R"({"platform":"x"})", "missing field `account`"},
      // A second key: one value per field whichever key brings it.
      {"import", R"({"items":[]})", ""},
      {"import", R"({"candidates":[],"items":[]})", "duplicate field `candidates`"},
      {"import", "{}", "missing field `candidates`"},
      // Defaulted fields: absent is fine, null is a type error.
      {"import", R"({"candidates":[],"names":null})", "invalid type: null, expected a sequence"},
      {"import", "[[]]", ""},
      {"import", R"([[],[1]])", "invalid type: number, expected a string"},
      {"import", "[[],[],\"a\",256]", "invalid number"},
      {"import", "[[],[],\"a\",-0]", "invalid number"},
      // Elements of a list of objects are decoded by the same rules, arrays included.
      {"import", R"({"candidates":[["p","a"],{"platform":"p","account":"b"}]})", ""},
      {"import", R"({"candidates":["p"]})", R"(invalid type: string "p", expected struct SocialAccount)"},
      {"import", R"({"candidates":[["p"]]})",
       "invalid length 1, expected struct SocialAccount with 3 elements"},
      {"import", R"({"candidates":{}})", "invalid type: map, expected a sequence"},
      // Wrong kinds of the other readers.
      {"mixed", R"({"flag":"true","ids":[],"extra":1})", R"(invalid type: string "true", expected a boolean)"},
      {"mixed", R"({"flag":true,"ids":[1,2.5],"extra":1})", "invalid number"},
      {"mixed", R"({"flag":true,"ids":[1,null],"extra":1})", "invalid type: null, expected i64"},
      {"mixed", R"({"flag":true,"ids":null,"extra":1})", "invalid type: null, expected a sequence"},
      {"mixed", R"({"flag":true,"ids":[],"account":5,"extra":1})",
       "invalid type: number, expected struct SocialAccount"},
      {"mixed", R"({"flag":true,"ids":[]})", "missing field `extra`"},
      {"mixed", R"({"flag":true,"ids":[],"extra":null})", ""},
      {"mixed", R"({"flag":true,"ids":[],"extra":null,"tags":null})", ""},
      {"mixed", R"({"flag":true,"ids":[],"extra":null,"tags":{}})", "invalid type: map, expected a sequence"},
      {"mixed", R"({"flag":true,"ids":[],"extra":null,"tags":["1"]})", R"(invalid type: string "1", expected i64)"},
      // A too-short array names the first position without a default that got nothing.
      {"gap", "[]", "invalid length 1, expected struct Gap with 2 elements"},
      {"gap", "[[]]", "invalid length 1, expected struct Gap with 2 elements"},
      {"gap", "[[],\"n\"]", ""},
      // Strict types refuse a key that is no field, once no earlier key has failed.
      {"closed", R"({"a":"x","c":1})", "unknown field `c`, expected one of `a`, `b`"},
      {"closed", R"({"a":1,"c":1})", "invalid type: number, expected a string"},
      {"closed", R"({"A":1,"a":1})", "unknown field `A`, expected one of `a`, `b`"},
      {"closed", R"(["x",null])", ""},
  };
  // The type and text are printed with a mismatch, so the failing case can be found in the table.
  for (const FailureCase& c : cases) {
    EXPECT_EQ(failure_by_type(c), c.expected) << c.type << " " << c.text;
  }
}

// Positions map to declared fields; a null at an optional position gives none.
TEST(ShapeTest, ArrayFormFillsFieldsByPosition) {
  auto query = decode_json<Query>(parse(R"(["x",null,5])"));
  ASSERT_TRUE(query.ok()) << query.error();
  EXPECT_EQ(query->q, "x");
  EXPECT_EQ(query->limit, std::nullopt);
  EXPECT_EQ(query->offset, 5);

  // With three elements, the null reaches label through optional(), not the default.
  auto account = decode_json<Account>(parse(R"(["wechat","abc",null])"));
  ASSERT_TRUE(account.ok()) << account.error();
  EXPECT_EQ(account->platform, "wechat");
  EXPECT_EQ(account->account, "abc");
  EXPECT_EQ(account->label, std::nullopt);
}

// The key "items" fills candidates, and the three-element inner array gives label; names, action
// and level take their defaults.
TEST(ShapeTest, AbsentFieldsTakeTheirDefaults) {
  auto decoded = decode_json<Import>(parse(R"({"items":[["p","a","l"]]})"));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  ASSERT_EQ(decoded->candidates.size(), 1u);
  EXPECT_EQ(decoded->candidates[0].label, "l");
  EXPECT_TRUE(decoded->names.empty());
  EXPECT_EQ(decoded->action, "create");
  EXPECT_EQ(decoded->level, 3);

  // In array form, a position that is present overrides every default.
  auto given = decode_json<Import>(parse(R"([[],["n"],"keep",7])"));
  ASSERT_TRUE(given.ok()) << given.error();
  EXPECT_EQ(given->names, std::vector<std::string>{"n"});
  EXPECT_EQ(given->action, "keep");
  EXPECT_EQ(given->level, 7);
}

TEST(ShapeTest, AnEmptyOptionalListIsGivenNotNone) {
  auto given = decode_json<Mixed>(parse(R"({"flag":true,"ids":[],"extra":null,"tags":[]})"));
  ASSERT_TRUE(given.ok()) << given.error();
  ASSERT_TRUE(given->tags.has_value());
  EXPECT_TRUE(given->tags->empty());
  auto null = decode_json<Mixed>(parse(R"([true,[3],null,null,null])"));
  ASSERT_TRUE(null.ok()) << null.error();
  EXPECT_EQ(null->ids, std::vector<int64_t>{3});
  EXPECT_FALSE(null->tags.has_value());
}

// Absent fields are reset, not kept: defaulted ones get their default again and optional ones
// become none, so nothing from the earlier values survives a read.
TEST(ShapeTest, ReadingIntoAUsedRecordResetsWhatIsAbsent) {
  Import record;
  record.names = {"old"};
  record.action = "old";
  ASSERT_FALSE(read_json(parse(R"({"candidates":[]})"), record));
  EXPECT_TRUE(record.names.empty());
  EXPECT_EQ(record.action, "create");

  // q and offset are absent and limit is null; all three end as none.
  Query query{std::string("old"), 1, 2};
  ASSERT_FALSE(read_json(parse(R"({"limit":null})"), query));
  EXPECT_EQ(query.q, std::nullopt);
  EXPECT_EQ(query.limit, std::nullopt);
  EXPECT_EQ(query.offset, std::nullopt);
}

// read_object sees these members unsorted, so it stable-sorts pointers to them by key before
// reading.
TEST(ShapeTest, ObjectsBuiltOutOfOrderAreVisitedInKeyOrder) {
  // "color" sorts first, so its type error wins over the missing "name" wherever it stands.
  json::Object object;
  object.push_back({"zzz", json::Value(true)});
  object.push_back({"color", json::Value::integer(5)});
  EXPECT_EQ(failure_of_value<Tag>(json::Value(object)), "invalid type: number, expected a string");

  // A key repeated in an unsorted object reads as a duplicate, never as a silent overwrite.
  json::Object repeated;
  repeated.push_back({"name", json::Value("a")});
  repeated.push_back({"color", json::Value("red")});
  // After the stable sort, the two name members sit side by side after color, so the second finds
  // its field already seen.
  repeated.push_back({"name", json::Value("b")});
  auto decoded = decode_json<Tag>(json::Value(repeated));
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error(), "duplicate field `name`");
}

TEST(ShapeTest, WritesCompactInDeclaredOrder) {
  Mixed mixed;
  mixed.flag = true;
  // INT64_MIN is spelled as -9223372036854775807 - 1 because 9223372036854775808 alone does not
  // fit an int64_t; it is written back as the full literal.
  mixed.ids = {-9223372036854775807 - 1, 0, 7};
  // The free value's keys come out sorted at every depth, and the number keeps its text "1.50".
  mixed.extra = parse(R"({"b":[1,{"z":null,"a":"\u0001/"}],"a":1.50})");
  EXPECT_EQ(to_json_text(mixed),
            R"({"flag":true,"ids":[-9223372036854775808,0,7],"account":null,)"
            R"("extra":{"a":1.50,"b":[1,{"a":"\u0001/","z":null}]},"tags":null})");

  mixed.ids.clear();
  // label is none and omitted, so the nested object shows only platform and account; the quote and
  // control characters are escaped.
  mixed.account = Account{"wechat", "a\"b\n\t", std::nullopt};
  mixed.extra = json::Value();
  EXPECT_EQ(to_json_text(mixed),
            R"({"flag":true,"ids":[],"account":{"platform":"wechat","account":"a\"b\n\t"},)"
            R"("extra":null,"tags":null})");

  // Text that is not UTF-8 still gives valid JSON: each bad sequence becomes U+FFFD.
  mixed.account->account = "a\xFF\xC3" "b";
  // Text beyond ASCII is written as it stands, without escapes.
  mixed.account->label = "工作/私人";
  // Two replacement sequences appear: one for \xFF and one for \xC3, which "b" cannot continue.
  EXPECT_EQ(to_json_text(*mixed.account),
            "{\"platform\":\"wechat\",\"account\":\"a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\",\"label\":\"工作/私人\"}");

  // Without omit_when_none, every empty optional is written as null.
  EXPECT_EQ(to_json_text(Query{}), R"({"q":null,"limit":null,"offset":null})");
}

// A bare vector is written as a JSON array, each element through its own type's writer.
TEST(ShapeTest, BareArraysUseTheElementWriter) {
  EXPECT_EQ(to_json_text(std::vector<Query>{}), "[]");
  EXPECT_EQ(to_json_text(std::vector<Query>{Query{}, Query{std::nullopt, 1, std::nullopt}}),
            R"([{"q":null,"limit":null,"offset":null},{"q":null,"limit":1,"offset":null}])");
}

// Keys are sorted at every depth, including inside an array, whatever their insertion order.
TEST(ShapeTest, FreeJsonResultsAreWrittenWithSortedKeys) {
  // Built the way a body builds them: members in insertion order, nested too.
  json::Object inner;
  inner.push_back({"z", json::Value()});
  inner.push_back({"a", json::Value::number("1.50")});
  json::Object outer;
  outer.push_back({"operation_id", json::Value("o")});
  outer.push_back({"created_at", json::Value(json::Array{json::Value(inner)})});
  outer.push_back({"entity_id", json::Value("e")});
  std::string out;
  write_free_json(json::Value(outer), out);
  EXPECT_EQ(out, R"({"created_at":[{"a":1.50,"z":null}],"entity_id":"e","operation_id":"o"})");

  Mixed mixed;
  mixed.extra = json::Value(inner);
  // An optional list that holds an empty vector is written as [], not null.
  mixed.tags = std::vector<int64_t>{};
  EXPECT_EQ(to_json_text(mixed),
            R"({"flag":false,"ids":[],"account":null,"extra":{"a":1.50,"z":null},"tags":[]})");
}

}  // namespace
}  // namespace quillory
