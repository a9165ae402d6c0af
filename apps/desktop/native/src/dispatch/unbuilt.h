#pragma once

// Stand-ins for the commands whose features are not built yet. Their calls are decoded
// exactly as they will be (keys, kinds, optional flags, order), so the page already meets
// the final argument errors; then the command answers "unsupported" with a sentence naming
// the missing feature. A record argument whose type does not exist yet is taken as any
// JSON object or array, the two forms every record reader accepts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/command_error.h"
#include "base/result.h"
#include "dispatch/arguments.h"
#include "json/value.h"
#include "shapes/mutation_result.h"
#include "shapes/type_ref.h"

namespace quillory {

class AppState;

// A type name usable as a template argument.
template <size_t N>
struct TypeName {
  char text[N]{};
  constexpr TypeName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return std::string_view(text, N - 1); }
};

// A record argument of a type still to be written: its JSON value, unread.
template <TypeName Name>
struct PendingRecord {
  json::Value value;
};

// Any object or array; anything else is refused as the record reader would refuse it.
std::optional<std::string> read_pending_record(const json::Value& value, std::string_view type_name);

template <TypeName Name>
std::optional<std::string> read_json(const json::Value& value, PendingRecord<Name>& out) {
  if (auto failure = read_pending_record(value, Name.view())) return failure;
  out.value = value;
  return std::nullopt;
}

template <TypeName Name>
struct RecordTypeName<PendingRecord<Name>> {
  static constexpr std::string_view value = Name.view();
};

// The answer of a command still to be built, which never comes: it always fails. The page's
// types know neither its arguments nor its result yet.
struct NotBuilt {};
void write_json(const NotBuilt& none, std::string& out);

namespace shapes {
template <TypeName Name>
struct TypeOf<PendingRecord<Name>> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Unknown); }
};
template <>
struct TypeOf<NotBuilt> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Unknown); }
};
}  // namespace shapes

// The features whose commands come later.
enum class Feature : uint8_t { PeopleAndOrganizations, ActivityRecords, GraphAndInsights };

// "<feature>尚未实现。" as unsupported, not retryable.
CommandError not_built_error(Feature feature);
std::string_view not_built_message(Feature feature);

// The body of a command of `F` with arguments A... that takes the application state.
template <Feature F, class... A>
struct Unbuilt {
  static Result<NotBuilt> run(A..., AppState&) { return not_built_error(F); }
};

// The same for a command that takes no application state.
template <Feature F, class... A>
struct UnbuiltStateless {
  static Result<NotBuilt> run(A...) { return not_built_error(F); }
};

// What a slice writes for a row whose body is still to come:
//   command<unbuilt::kPeople<unbuilt::Id, unbuilt::Record<"TagPayload">>>("update_tag", {"id", "payload"})
// decodes the call as the finished command will and answers the feature's "not built" error.
namespace unbuilt {

using Id = int64_t;
using OptionalInt = std::optional<int64_t>;
using Text = std::string;
template <TypeName Name>
using Record = PendingRecord<Name>;
template <TypeName Name>
using OptionalRecord = std::optional<PendingRecord<Name>>;

template <class... A>
inline constexpr auto kPeople = &Unbuilt<Feature::PeopleAndOrganizations, A...>::run;
template <class... A>
inline constexpr auto kPeopleStateless = &UnbuiltStateless<Feature::PeopleAndOrganizations, A...>::run;
template <class... A>
inline constexpr auto kActivity = &Unbuilt<Feature::ActivityRecords, A...>::run;
template <class... A>
inline constexpr auto kGraph = &Unbuilt<Feature::GraphAndInsights, A...>::run;

}  // namespace unbuilt

}  // namespace quillory
