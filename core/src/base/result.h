#pragma once

// Failures travel as values. A Result<T> holds either the value or the error; nothing in
// the core throws across its own interfaces. Library exceptions are caught where the
// library is called and turned into an error there.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/command_error.h"

namespace quillory {

template <typename T, typename E = CommandError>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  // When value and error share one type, a bare value is the value; say failure(e).
  template <typename U = E, std::enable_if_t<!std::is_same_v<T, U>, int> = 0>
  Result(std::type_identity_t<U> error) : v_(std::in_place_index<1>, std::move(error)) {}
  static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  E& error() & { assert(!ok()); return std::get<1>(v_); }
  const E& error() const& { assert(!ok()); return std::get<1>(v_); }
  E&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  Result(std::in_place_index_t<1>, E error) : v_(std::in_place_index<1>, std::move(error)) {}
  std::variant<T, E> v_;
};

// The success of an operation that answers nothing.
struct Unit {
  bool operator==(const Unit&) const = default;
};

// Result<void>: holds only a possible error.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(Unit) {}
  Result(E error) : e_(std::move(error)), failed_(true) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  E& error() & { assert(failed_); return e_; }
  const E& error() const& { assert(failed_); return e_; }
  E&& error() && { assert(failed_); return std::move(e_); }

 private:
  E e_{};
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace quillory
