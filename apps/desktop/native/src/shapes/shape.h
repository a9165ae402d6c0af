#pragma once

// The shape engine: a payload or view type is declared once, as its name and its fields in
// declaration order, and decoding (object and array form) and compact writing are derived
// from that declaration. Include this header only from the .cpp file that declares a
// shape; everyone else includes the type's header and shapes/codec.h.
//
//   constexpr auto kTagQuery = shapes::shape<TagQuery>("TagQuery",
//       field("q", &TagQuery::q).optional(),
//       field("limit", &TagQuery::limit).optional(),
//       field("offset", &TagQuery::offset).optional());
//
// Presence of a field:
//   field(key, &T::m)                     required: must be there; null is a type error
//   .optional()                           absent or null gives none (m is a std::optional)
//   .or_default(v) / .or_default()        absent gives v (a value, or a function called for
//                                         each decode) or the member's empty value; null is
//                                         a type error; may be missing at the array's end
//   .optional().or_default()              both: null is none, and absent gives none
// Further:
//   .also_key("items")                    a second key accepted for the same field
//   .as(kind::AnyFormUuid{})              another value kind than the member type's default
//   .omit_when_none()                     writing leaves the key out when the member is none
//   shape<T>(...).strict()                an object key that is no field is refused
//
// Kinds follow the member type (std::string text, int64_t integer, uint8_t small integer,
// bool, std::vector<X> list, std::vector<uint8_t> byte array, Uuid canonical text,
// json::Value free value, any type with read_json/write_json nested); std::optional<X>
// members are written as null when none. The usual file pair: the type's header holds the
// struct and declares read_json and/or write_json beside it; its .cpp holds the shape as a
// constexpr object and defines those two functions as one-line calls of read and write.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/value.h"
#include "json/writer.h"
#include "model/envelope.h"
#include "shapes/decode_messages.h"
#include "shapes/field_kinds.h"
#include "shapes/shape_registry.h"

namespace quillory::shapes {

namespace detail {

template <class M>
struct Nullable {
  static constexpr bool value = false;
  using inner = M;
};
template <class V>
struct Nullable<std::optional<V>> {
  static constexpr bool value = true;
  using inner = V;
};

}  // namespace detail

// Default markers: no default at all, or the member's value-initialised state.
struct NoDefault {};
struct EmptyDefault {};

template <class T, class M, class K, class D = NoDefault>
struct Field {
  using Record = T;
  using Member = M;
  using Kind = K;
  static constexpr bool kNullable = detail::Nullable<M>::value;
  static constexpr bool kHasDefault = !std::is_same_v<D, NoDefault>;

  std::string_view key;
  M T::*member = nullptr;
  std::string_view second_key{};
  bool null_is_none = false;
  bool omit_none = false;
  D fallback{};

  constexpr Field optional() const {
    static_assert(kNullable, "an optional field needs a std::optional member");
    Field f = *this;
    f.null_is_none = true;
    return f;
  }

  constexpr Field omit_when_none() const {
    static_assert(kNullable, "only a std::optional member can be none");
    Field f = *this;
    f.omit_none = true;
    return f;
  }

  constexpr Field also_key(std::string_view second) const {
    Field f = *this;
    f.second_key = second;
    return f;
  }

  template <class K2>
  constexpr Field<T, M, K2, D> as(K2) const {
    return {key, member, second_key, null_is_none, omit_none, fallback};
  }

  constexpr Field<T, M, K, EmptyDefault> or_default() const {
    return {key, member, second_key, null_is_none, omit_none, EmptyDefault{}};
  }

  template <class V>
  constexpr Field<T, M, K, V> or_default(V value) const {
    return {key, member, second_key, null_is_none, omit_none, value};
  }

  constexpr bool required() const { return !null_is_none && !kHasDefault; }

  // What the page sees of this field: a value left out when none is not null when there.
  FieldInfo info() const {
    TypeRef type = kind_type<K>();
    if (kNullable && !omit_none) type = TypeRef::wrapping(TypeRef::Kind::OrNull, std::move(type));
    return FieldInfo{key, std::move(type), !required(), omit_none};
  }

  std::optional<std::string> read(const json::Value& value, T& record) const {
    M& target = record.*member;
    if constexpr (kNullable) {
      if (null_is_none && value.is_null()) {
        target.reset();
        return std::nullopt;
      }
      if (!target) target.emplace();
      return K::read(value, *target);
    } else {
      return K::read(value, target);
    }
  }

  // The value of a field that got none: its default, or none. Never called on a required
  // field.
  void set_absent(T& record) const {
    M& target = record.*member;
    if constexpr (std::is_same_v<D, EmptyDefault>) {
      target = M{};
    } else if constexpr (std::is_same_v<D, NoDefault>) {
      if constexpr (kNullable) target.reset();
    } else if constexpr (std::is_invocable_v<const D&>) {
      target = fallback();
    } else {
      target = fallback;
    }
  }

  bool omitted(const T& record) const {
    if constexpr (kNullable) {
      return omit_none && !(record.*member).has_value();
    } else {
      return false;
    }
  }

  void write(const T& record, std::string& out) const {
    const M& value = record.*member;
    if constexpr (kNullable) {
      if (!value) {
        out += "null";
        return;
      }
      K::write(*value, out);
    } else {
      K::write(value, out);
    }
  }
};

// A required field of `key` with the member type's default kind.
template <class T, class M>
constexpr Field<T, M, kind::default_kind_t<typename detail::Nullable<M>::inner>> field(
    std::string_view key, M T::*member) {
  return {key, member};
}

template <class T, class... F>
class Shape {
 public:
  static constexpr size_t kFieldCount = sizeof...(F);
  static_assert((std::is_same_v<typename F::Record, T> && ...),
                "every field must be a member of the shape's type");

  constexpr Shape(std::string_view name, F... fields)
      : name_(name), fields_(fields...), keys_{fields.key...}, second_keys_{fields.second_key...} {}

  constexpr Shape strict() const {
    Shape s = *this;
    s.strict_ = true;
    return s;
  }

  constexpr std::string_view name() const { return name_; }

  using Type = T;

  // The declaration as the page's types are printed from it.
  TypeInfo info() const {
    TypeInfo info{typeid(T), name_, {}, {}};
    std::apply([&](const F&... f) { (info.fields.push_back(f.info()), ...); }, fields_);
    return info;
  }

  // An object by key, an array by position; anything else is refused with "struct Name".
  std::optional<std::string> read(const json::Value& value, T& out) const {
    if (value.is_object()) return read_object(value.as_object(), out);
    if (value.is_array()) return read_array(value.as_array(), out, Indices{});
    return invalid_type_message(value, struct_expectation(name_));
  }

  // Compact, fields in declared order.
  void write(const T& value, std::string& out) const {
    out.push_back('{');
    bool first = true;
    std::apply([&](const F&... f) { (write_member(f, value, first, out), ...); }, fields_);
    out.push_back('}');
  }

 private:
  using Indices = std::index_sequence_for<F...>;
  using Reader = std::optional<std::string> (*)(const Shape&, const json::Value&, T&);

  template <size_t I>
  static std::optional<std::string> read_at(const Shape& shape, const json::Value& value, T& out) {
    return std::get<I>(shape.fields_).read(value, out);
  }

  template <size_t... I>
  static constexpr std::array<Reader, kFieldCount> make_readers(std::index_sequence<I...>) {
    return {&Shape::read_at<I>...};
  }

  static constexpr std::array<Reader, kFieldCount> kReaders = make_readers(Indices{});

  size_t find(std::string_view key) const {
    for (size_t i = 0; i < kFieldCount; ++i) {
      if (keys_[i] == key || (!second_keys_[i].empty() && second_keys_[i] == key)) return i;
    }
    return kFieldCount;
  }

  std::optional<std::string> read_member(const json::Member& member, std::bitset<kFieldCount>& seen,
                                         T& out) const {
    const size_t index = find(member.key);
    if (index == kFieldCount) {
      if (strict_) return unknown_field_message(member.key, keys_);
      return std::nullopt;
    }
    if (seen[index]) return duplicate_field_message(keys_[index]);
    seen[index] = true;
    return kReaders[index](*this, member.value, out);
  }

  std::optional<std::string> read_object(const json::Object& object, T& out) const {
    std::bitset<kFieldCount> seen;
    // Members are taken in byte order of their keys, so the first fault met is the same
    // whatever order the caller built the object in; parsed objects already are sorted.
    if (json::is_sorted_unique(object)) {
      for (const json::Member& member : object) {
        if (auto failure = read_member(member, seen, out)) return failure;
      }
    } else {
      std::vector<const json::Member*> order;
      order.reserve(object.size());
      for (const json::Member& member : object) order.push_back(&member);
      std::stable_sort(order.begin(), order.end(), [](const json::Member* a, const json::Member* b) {
        return json::key_less(a->key, b->key);
      });
      for (const json::Member* member : order) {
        if (auto failure = read_member(*member, seen, out)) return failure;
      }
    }
    std::optional<std::string> failure;
    finish_object(seen, out, failure, Indices{});
    return failure;
  }

  template <size_t... I>
  void finish_object(const std::bitset<kFieldCount>& seen, T& out, std::optional<std::string>& failure,
                     std::index_sequence<I...>) const {
    (... || (!seen[I] && absent_fails(std::get<I>(fields_), out, failure)));
  }

  template <class Fi>
  static bool absent_fails(const Fi& f, T& out, std::optional<std::string>& failure) {
    if (f.required()) {
      failure = missing_field_message(f.key);
      return true;
    }
    f.set_absent(out);
    return false;
  }

  template <size_t... I>
  std::optional<std::string> read_array(const json::Array& items, T& out,
                                        std::index_sequence<I...>) const {
    std::optional<std::string> failure;
    (... || element_fails<I>(items, out, failure));
    if (failure) return failure;
    if (items.size() > kFieldCount) return too_long_message(items.size());
    return std::nullopt;
  }

  template <size_t I>
  bool element_fails(const json::Array& items, T& out, std::optional<std::string>& failure) const {
    const auto& f = std::get<I>(fields_);
    if (I < items.size()) {
      failure = f.read(items[I], out);
      return failure.has_value();
    }
    if constexpr (std::tuple_element_t<I, std::tuple<F...>>::kHasDefault) {
      f.set_absent(out);
      return false;
    } else {
      failure = too_short_message(I, name_, kFieldCount);
      return true;
    }
  }

  template <class Fi>
  static void write_member(const Fi& f, const T& value, bool& first, std::string& out) {
    if (f.omitted(value)) return;
    if (!first) out.push_back(',');
    first = false;
    json::write_string(f.key, out);
    out.push_back(':');
    f.write(value, out);
  }

  std::string_view name_;
  std::tuple<F...> fields_;
  std::array<std::string_view, kFieldCount> keys_;
  std::array<std::string_view, kFieldCount> second_keys_;
  bool strict_ = false;
};

// The shape of T under the type name that failure texts use ("TagQuery").
template <class T, class... F>
constexpr Shape<T, F...> shape(std::string_view name, F... fields) {
  return Shape<T, F...>(name, fields...);
}

}  // namespace quillory::shapes
