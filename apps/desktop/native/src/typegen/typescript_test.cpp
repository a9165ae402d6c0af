/*
 * Tests print_command_types by registering shapes used only here, building command rows from plain
 * functions with command<>, and searching the printed text for the exact interfaces, CommandMap
 * entries, RecordKind union and COMMAND_RECORD_KINDS table. The rows in thing_rows cover an
 * optional argument, generic envelopes, a Status answer and a placeholder body. Other tests cover
 * an answer of either form and the two failures: a type with no shape, and two types under one
 * name. printed wraps the call, so a failed print fails the test with its first message and yields
 * an empty string.
 */
#include "typegen/typescript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt_test_support.h"
#include "shapes/envelope_writers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

// Types of this test only, under names no other shape uses.
struct TgQuery {
  // Declared optional in its shape, so it prints as an optional key that may also be null: "q?:
  // string | null"; limit uses or_default and prints as "limit?: number", with no null.
  std::optional<std::string> q;
  int64_t limit = 0;
};
// Each field checks one printing rule. note is an optional member without .optional(), so its key
// is required but may be null. only_when_set adds omit_when_none, so its key is optional and never
// null. echo refers to TgQuery by name, which puts TgQuery into the output.
struct TgView {
  int64_t id = 0;
  std::optional<std::string> note;
  std::vector<int64_t> marks;
  std::optional<std::string> only_when_set;
  TgQuery echo;
};
// Returned by odd_thing and deliberately left out of kRegistered, so printing a row that answers
// with it must fail.
struct TgUnregistered {
  int64_t id = 0;
};
// An answer in one of two forms.
struct TgEither {
  // A list of optional numbers, expected to print as "(number | null)[]", with parentheses so the
  // null binds inside the array.
  std::vector<std::optional<int64_t>> gaps;
};
struct TgTwin {
  int64_t id = 0;
};

using shapes::field;
// The names given here, not the C++ type names, are what the TypeScript interfaces are called.
constexpr auto kQuery = shapes::shape<TgQuery>("TgQuery",
                                               field("q", &TgQuery::q).optional(),
                                               field("limit", &TgQuery::limit).or_default());
constexpr auto kView = shapes::shape<TgView>("TgView",
                                             field("id", &TgView::id),
                                             field("note", &TgView::note),
                                             field("marks", &TgView::marks),
                                             field("only_when_set", &TgView::only_when_set)
                                                 .optional()
                                                 .omit_when_none(),
                                             field("echo", &TgView::echo));
// Another type under a name that is already taken.
constexpr auto kTwin = shapes::shape<TgTwin>("TgView", field("id", &TgTwin::id));
// Registered under "TgGaps", so TgEither's own form prints as interface TgGaps.
constexpr auto kEitherQuery = shapes::shape<TgEither>("TgGaps", field("gaps", &TgEither::gaps));
// TgUnregistered is the one type of this test that is not listed here.
const shapes::Registered kRegistered(kQuery, kView, kTwin, kEitherQuery);

// TgQuery is the only argument type of these rows, and the only one with read_json; every type
// that is printed gets a write_json.
std::optional<std::string> read_json(const json::Value& value, TgQuery& out) {
  return kQuery.read(value, out);
}
void write_json(const TgQuery& query, std::string& out) { kQuery.write(query, out); }
void write_json(const TgView& view, std::string& out) { kView.write(view, out); }
// Written by hand as "{}", with no shape behind it.
void write_json(const TgUnregistered&, std::string& out) { out += "{}"; }
void write_json(const TgTwin& twin, std::string& out) { kTwin.write(twin, out); }
void write_json(const TgEither& either, std::string& out) { kEitherQuery.write(either, out); }

}  // namespace

namespace shapes {
// Gives TgEither's answer type as a union of itself by name and a list of TgView, which is
// expected to print as "TgGaps | TgView[]".
template <>
struct TypeOf<TgEither> {
  static TypeRef get() {
    return TypeRef::one_of({TypeRef{TypeRef::Kind::Named, typeid(TgEither), {}},
                            TypeRef::wrapping(TypeRef::Kind::List, type_of<TgView>())});
  }
};
}  // namespace shapes

template <>
struct RecordTypeName<TgQuery> {
  static constexpr std::string_view value = "TgQuery";
};

namespace {

// Only the signatures matter here. optional<TgQuery> becomes the optional, nullable argument
// "query"; Page and MutationResult become the generic envelopes, filled with TgView.
Result<Page<TgView>> list_things(std::optional<TgQuery>) { return Page<TgView>{}; }
Result<MutationResult<TgView>> rename_thing(int64_t, std::string) { return MutationResult<TgView>{}; }
// A Status answer prints as "result: null".
Status forget_thing(int64_t) { return {}; }
Result<TgUnregistered> odd_thing() { return TgUnregistered{}; }
Result<TgTwin> twin_thing() { return TgTwin{}; }
Result<TgEither> either_thing() { return TgEither{}; }

// A failure is reported with its first message and returns "", so the substring checks that follow
// also fail.
std::string printed(const std::vector<CommandDefinition>& rows) {
  auto text = typegen::print_command_types(rows);
  EXPECT_TRUE(text.ok()) << (text.ok() ? "" : text.error().front());
  return text.ok() ? text.value() : "";
}

// The argument names are paired with the function's parameters in order. later_thing has a
// placeholder body and is expected to get "args: unknown; result: unknown".
std::vector<CommandDefinition> thing_rows() {
  using enum EntityType;
  return {
      command<&list_things>("list_things", {"query"}, Reads{Person, Tag}, Writes{}),
      command<&rename_thing>("rename_thing", {"id", "name"},
                             Reads{RelationshipType}, Writes{RelationshipType, Person}),
      command<&forget_thing>("forget_thing", {"id"}, Reads{}, Writes{kEveryKind}),
      command<unbuilt::kBody<unbuilt::Id, unbuilt::Record<"TgPayload">>>(
          "later_thing", {"id", "payload"}, Reads{}, Writes{}),
  };
}

// Besides TgView itself, the output must hold the TgQuery that TgView reaches through echo, the
// envelopes declared once as generics, and the Persistence union that MutationResult uses.
TEST(TypegenTest, PrintsTheRowsAndTheShapesTheyReach) {
  const std::string text = printed(thing_rows());
  EXPECT_NE(text.find("export interface TgQuery {\n"
                      "  q?: string | null;\n"
                      "  limit?: number;\n"
                      "}\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("export interface TgView {\n"
                      "  id: number;\n"
                      "  note: string | null;\n"
                      "  marks: number[];\n"
                      "  only_when_set?: string;\n"
                      "  echo: TgQuery;\n"
                      "}\n"),
            std::string::npos)
      << text;
  // The envelopes are generic, declared once; the answer names them with its data.
  EXPECT_NE(text.find("export interface Page<T> {\n  items: T[];\n"), std::string::npos) << text;
  EXPECT_NE(text.find("export interface MutationResult<T> {\n  data: T | null;\n"
                      "  persistence: Persistence;\n  operation_id?: string;\n"
                      "  warnings: MutationWarning[];\n}\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"(export type Persistence = "committed" | "pending_workspace";)"),
            std::string::npos);
  EXPECT_NE(text.find("export interface CommandMap {\n"
                      "  list_things: { args: { query?: TgQuery | null }; result: Page<TgView> };\n"
                      "  rename_thing: { args: { id: number; name: string }; result: MutationResult<TgView> };\n"
                      "  forget_thing: { args: { id: number }; result: null };\n"
                      "  later_thing: { args: unknown; result: unknown };\n"
                      "}\n"),
            std::string::npos)
      << text;
  // Only what the rows reach.
  EXPECT_EQ(text.find("TgTwin"), std::string::npos);
}

// Each row's kinds print in the order of the RecordKind union, not in the order the row lists
// them. For example, Reads{Person, Tag} prints as ["tags", "persons"], and
// Writes{RelationshipType, Person} as ["persons", "relationship-types"].
TEST(TypegenTest, PrintsTheRecordKindsOfEveryRowByThePagesNames) {
  const std::string text = printed(thing_rows());
  EXPECT_NE(text.find("export type RecordKind =\n  | \"profile\"\n  | \"organizations\"\n"
                      "  | \"tags\"\n  | \"persons\"\n  | \"relationship-types\"\n"
                      "  | \"interactions\"\n  | \"projects\"\n  | \"relationships\"\n"
                      "  | \"reminders\"\n  | \"archives\";\n"),
            std::string::npos)
      << text;
  // Writes{kEveryKind} expands to all ten kinds, in the union's order.
  const std::string every =
      R"(["profile", "organizations", "tags", "persons", "relationship-types", "interactions", )"
      R"("projects", "relationships", "reminders", "archives"])";
  EXPECT_NE(text.find("export const COMMAND_RECORD_KINDS = {\n"
                      R"(  list_things: { reads: ["tags", "persons"], writes: [] },)" "\n"
                      R"(  rename_thing: { reads: ["relationship-types"], )"
                      R"(writes: ["persons", "relationship-types"] },)" "\n"
                      "  forget_thing: { reads: [], writes: " + every + " },\n"
                      "  later_thing: { reads: [], writes: [] },\n"
                      "} as const satisfies {\n"),
            std::string::npos)
      << text;
}

TEST(TypegenTest, AnAnswerOfEitherFormNamesBothAndListsMayHoldNone) {
  // A row with no argument names prints its arguments as NoArgs.
  const std::string text = printed({command<&either_thing>("either_thing", Reads{}, Writes{})});
  EXPECT_NE(text.find("  either_thing: { args: NoArgs; result: TgGaps | TgView[] };\n"), std::string::npos)
      << text;
  // Both forms are declared, and what the second reaches.
  EXPECT_NE(text.find("export interface TgGaps {\n  gaps: (number | null)[];\n}\n"), std::string::npos)
      << text;
  // TgView is declared as the second form, and TgQuery because TgView reaches it.
  EXPECT_NE(text.find("export interface TgView {\n"), std::string::npos) << text;
  EXPECT_NE(text.find("export interface TgQuery {\n"), std::string::npos) << text;
}

// Both failures come back as messages rather than text. The first names the row and the C++ type
// that has no shape. The second arises because list_things reaches kView and twin_thing reaches
// kTwin, and both carry the name TgView.
TEST(TypegenTest, ATypeWithoutShapeOrANameGivenTwiceIsAProblem) {
  auto odd = typegen::print_command_types(
      std::vector<CommandDefinition>{command<&odd_thing>("odd_thing", Reads{}, Writes{})});
  ASSERT_FALSE(odd.ok());
  // Exactly one message, for the single type that has no shape.
  ASSERT_EQ(odd.error().size(), 1u);
  EXPECT_NE(odd.error()[0].find("odd_thing: quillory::(anonymous namespace)::TgUnregistered has no registered shape"),
            std::string::npos)
      << odd.error()[0];

  auto twins = typegen::print_command_types(std::vector<CommandDefinition>{
      command<&list_things>("list_things", {"query"}, Reads{}, Writes{}),
      command<&twin_thing>("twin_thing", Reads{}, Writes{})});
  ASSERT_FALSE(twins.ok());
  EXPECT_NE(twins.error()[0].find("the name TgView is given to both"), std::string::npos)
      << twins.error()[0];
}

}  // namespace
}  // namespace quillory
