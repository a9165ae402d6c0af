#pragma once

// A command row made from its body. The body is an ordinary function
//
//   Result<MutationResult<PersonView>> update_person(int64_t id, PersonPayload payload,
//                                                    AppState& state);
//
// and its row is
//
//   command<&update_person>("update_person", {"id", "payload"},
//                           Reads{Person, Organization, Tag, Interaction}, Writes{Person})
//
// with the record kinds it reads and writes (dispatch/record_access.h): the parameter types
// say how each argument is read (dispatch/arguments.h), a trailing AppState& says that the
// body takes the application state, and the return type says how the answer is written:
//   Result<T>                  T by its write_json (a json::Value: keys in byte order);
//                              the error as the error object
//   Status                     "null"; the error as the error object
//   Result<void, std::string>  "null"; the failure text as a JSON string
//   Result<T, std::string>     T by its write_json; the failure text as a JSON string
//
// Running a row: the arguments are decoded one at a time in the row's order and the first
// failure refuses the call; only then is the state looked at; only then does the body run.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/command_error.h"
#include "base/result.h"
#include "dispatch/arguments.h"
#include "dispatch/invocation.h"
#include "dispatch/record_access.h"
#include "json/value.h"
#include "shapes/codec.h"
#include "shapes/type_ref.h"

namespace quillory {

class AppState;
struct NotBuilt;  // a body still to be written (tests only: dispatch/unbuilt_test_support.h)

struct CommandDefinition;
using CommandRowRunner = InvokeAnswer (*)(const CommandDefinition& definition,
                                       const InvokeArguments& arguments, AppState* state);

// What the page's types say of a row (tools/typegen.cpp prints them): its arguments' types
// in decoding order and its answer's type.
struct CommandTypes {
  std::vector<shapes::TypeRef> arguments;
  shapes::TypeRef result;
  // False for a row on a placeholder body: its types are not known yet.
  bool built = true;
};

struct CommandDefinition {
  std::string_view name;
  // In decoding order.
  std::vector<ArgSpec> arguments;
  bool uses_state = false;
  // Runs as a task of its own, off the thread that delivered the call (opening a
  // workspace scans the whole folder).
  bool background = false;
  CommandRowRunner run = nullptr;
  CommandTypes (*types)() = nullptr;
  RecordAccess access;
};

namespace binding {

template <class F>
struct Signature;

template <class R, class... P>
struct Signature<R (*)(P...)> {
  using Answer = R;
  using Params = std::tuple<std::remove_cvref_t<P>...>;
  static constexpr bool kState = [] {
    if constexpr (sizeof...(P) == 0) {
      return false;
    } else {
      return std::is_same_v<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>, AppState&>;
    }
  }();
  static constexpr size_t kArguments = kState ? sizeof...(P) - 1 : sizeof...(P);
  template <size_t I>
  using Argument = std::tuple_element_t<I, Params>;
};

// Some answers run to megabytes (the whole graph, the dashboard); grown by doubling, their
// text is copied again and again into buffers the kernel has to fault in page by page. The
// last answer of the same type is a good guess of the next one's size.
template <class T>
std::string result_text(const T& value) {
  static std::atomic<size_t> last_size{0};
  const size_t guess = last_size.load(std::memory_order_relaxed);
  std::string out;
  out.reserve(guess + guess / 8);
  if constexpr (std::is_same_v<T, json::Value>) {
    write_free_json(value, out);
  } else {
    write_json(value, out);
  }
  last_size.store(out.size(), std::memory_order_relaxed);
  return out;
}

template <class T>
InvokeAnswer answer(Result<T, CommandError> result) {
  if (!result.ok()) return InvokeAnswer::rejected(command_error_to_invoke_error(std::move(result).error()));
  return InvokeAnswer::resolved(result_text(result.value()));
}

inline InvokeAnswer answer(Result<void, CommandError> result) {
  if (!result.ok()) return InvokeAnswer::rejected(command_error_to_invoke_error(std::move(result).error()));
  return InvokeAnswer::resolved("null");
}

template <class T>
InvokeAnswer answer(Result<T, std::string> result) {
  if (!result.ok()) return InvokeAnswer::rejected_text(result.error());
  return InvokeAnswer::resolved(result_text(result.value()));
}

inline InvokeAnswer answer(Result<void, std::string> result) {
  if (!result.ok()) return InvokeAnswer::rejected_text(result.error());
  return InvokeAnswer::resolved("null");
}

template <auto Body, size_t... I>
InvokeAnswer run(const CommandDefinition& definition, const InvokeArguments& arguments,
                 AppState* state, std::index_sequence<I...>) {
  using S = Signature<decltype(Body)>;
  std::tuple<std::optional<typename S::template Argument<I>>...> decoded;
  if constexpr (sizeof...(I) > 0) {
    std::optional<std::string> failure;
    auto decode = [&]<size_t J>(std::integral_constant<size_t, J>) {
      auto value = decode_argument<typename S::template Argument<J>>(arguments, definition.name,
                                                                     definition.arguments[J].key);
      if (!value.ok()) {
        failure = std::move(value).error().text;
        return false;
      }
      std::get<J>(decoded).emplace(std::move(value).value());
      return true;
    };
    // Left to right, stopping at the first failure: later arguments are not looked at.
    if (!(... && decode(std::integral_constant<size_t, I>{}))) {
      return InvokeAnswer::rejected_text(*failure);
    }
  } else {
    // A command without JSON arguments never looks at what the call carries.
    (void)arguments;
  }
  if constexpr (S::kState) {
    if (state == nullptr) return InvokeAnswer::rejected_text(missing_state_text(definition.name));
    return answer(Body(std::move(*std::get<I>(decoded))..., *state));
  } else {
    (void)state;
    return answer(Body(std::move(*std::get<I>(decoded))...));
  }
}

template <auto Body>
InvokeAnswer run_row(const CommandDefinition& definition, const InvokeArguments& arguments,
                     AppState* state) {
  using S = Signature<decltype(Body)>;
  return run<Body>(definition, arguments, state, std::make_index_sequence<S::kArguments>{});
}

// The type the page receives: T of Result<T, ...>, null for Result<void, ...>.
template <class R>
struct AnswerType;
template <class T, class E>
struct AnswerType<Result<T, E>> {
  static shapes::TypeRef get() { return shapes::type_of<T>(); }
};
template <class E>
struct AnswerType<Result<void, E>> {
  static shapes::TypeRef get() { return shapes::TypeRef::of(shapes::TypeRef::Kind::Null); }
};

template <auto Body, size_t... I>
CommandTypes types(std::index_sequence<I...>) {
  using S = Signature<decltype(Body)>;
  using Answer = typename S::Answer;
  constexpr bool kPlaceholder = std::is_same_v<Answer, Result<NotBuilt>>;
  return CommandTypes{{shapes::type_of<typename S::template Argument<I>>()...},
                      AnswerType<Answer>::get(),
                      !kPlaceholder};
}

template <auto Body>
CommandTypes row_types() {
  using S = Signature<decltype(Body)>;
  return types<Body>(std::make_index_sequence<S::kArguments>{});
}

template <auto Body, size_t... I>
std::vector<ArgSpec> specs(const std::string_view* keys, std::index_sequence<I...>) {
  using S = Signature<decltype(Body)>;
  return {argument_spec<typename S::template Argument<I>>(keys[I])...};
}

}  // namespace binding

// A row whose body takes the arguments named by `keys`, in this order, and reads and
// writes records of the kinds given.
template <auto Body, size_t N>
CommandDefinition command(std::string_view name, const std::string_view (&keys)[N], Reads reads,
                          Writes writes) {
  using S = binding::Signature<decltype(Body)>;
  static_assert(S::kArguments == N, "one key per argument of the body");
  return CommandDefinition{name,     binding::specs<Body>(keys, std::make_index_sequence<N>{}),
                           S::kState, false, &binding::run_row<Body>, &binding::row_types<Body>,
                           RecordAccess{reads, writes}};
}

// A row whose body takes no JSON arguments.
template <auto Body>
CommandDefinition command(std::string_view name, Reads reads, Writes writes) {
  using S = binding::Signature<decltype(Body)>;
  static_assert(S::kArguments == 0, "a body with arguments needs their keys");
  return CommandDefinition{name, {}, S::kState, false, &binding::run_row<Body>,
                           &binding::row_types<Body>, RecordAccess{reads, writes}};
}

// The same row, run as a task of its own.
inline CommandDefinition in_background(CommandDefinition definition) {
  definition.background = true;
  return definition;
}

}  // namespace quillory
