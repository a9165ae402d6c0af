#pragma once

// Test-only: rows whose bodies are still to be written. A record argument of a type that
// does not exist yet is taken as any JSON object or array, the two forms every record
// reader accepts; such a body always answers "unsupported", and the page's types know
// neither its arguments nor its result (command_binding.h marks the row not built).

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
#include "model/envelope.h"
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
template <TypeName Name>
std::optional<std::string> read_json(const json::Value& value, PendingRecord<Name>& out) {
  if (!value.is_object() && !value.is_array()) {
    return invalid_type_message(value, "struct " + std::string(Name.view()));
  }
  out.value = value;
  return std::nullopt;
}

template <TypeName Name>
struct RecordTypeName<PendingRecord<Name>> {
  static constexpr std::string_view value = Name.view();
};

// The answer of a body still to be written, which never comes: it always fails.
struct NotBuilt {};
inline void write_json(const NotBuilt&, std::string& out) { out += "null"; }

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

// The body of such a row, with arguments A... and the application state.
template <class... A>
struct Unbuilt {
  static Result<NotBuilt> run(A..., AppState&) {
    return CommandError::unsupported("该功能尚未实现。");
  }
};

// command<unbuilt::kBody<unbuilt::Id, unbuilt::Record<"TagPayload">>>("update_tag", {"id", "payload"},
//                                                                    Reads{}, Writes{})
// decodes the call as a finished row would and answers "unsupported".
namespace unbuilt {

using Id = int64_t;
template <TypeName Name>
using Record = PendingRecord<Name>;

template <class... A>
inline constexpr auto kBody = &Unbuilt<A...>::run;

}  // namespace unbuilt

}  // namespace quillory
