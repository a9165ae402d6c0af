#pragma once

// A value's type as the page sees it, taken from the C++ type that reads or writes it: what
// the TypeScript of the page's command map is printed from (tools/typegen.cpp). Numbers,
// texts, booleans, null and free JSON are TypeScript's own; lists and "or null" wrap an
// element; every other type is named by its shape (shapes/shape_registry.h).

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

// Complete types: typeid of an instantiation needs its definition under clang.
#include "shapes/mutation_result.h"
#include "shapes/page.h"

namespace quillory {

struct Uuid;
struct Timestamp;
struct NoData;
namespace json {
class Value;
}

namespace shapes {

struct TypeRef {
  enum class Kind : uint8_t { Number, Text, Boolean, Null, Unknown, List, OrNull, Named, Parameter, OneOf };
  Kind kind = Kind::Unknown;
  // Named: the C++ type whose registered shape names it.
  std::type_index type = typeid(void);
  // List and OrNull: the element; Named: the type arguments of a generic envelope; OneOf:
  // the types a value may have, any one of them.
  std::vector<TypeRef> arguments;

  static TypeRef of(Kind kind) { return TypeRef{kind, typeid(void), {}}; }
  static TypeRef wrapping(Kind kind, TypeRef element) { return TypeRef{kind, typeid(void), {std::move(element)}}; }
  static TypeRef one_of(std::vector<TypeRef> types) { return TypeRef{Kind::OneOf, typeid(void), std::move(types)}; }
  bool operator==(const TypeRef&) const = default;
};

// Stands for the type argument of a generic envelope (MutationResult<T>, Page<T>) where
// the envelope itself is declared.
struct TypeParameter {};

// The TypeRef of a C++ type: a class type is named by its shape unless it is one of those
// below; a scalar type that is not listed does not compile.
template <class T>
struct TypeOf {
  static_assert(std::is_class_v<T> || std::is_enum_v<T>, "no TypeScript type for this scalar");
  static TypeRef get() { return TypeRef{TypeRef::Kind::Named, typeid(T), {}}; }
};

template <class T>
TypeRef type_of() {
  return TypeOf<T>::get();
}

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct TypeOf<T> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Number); }
};
template <>
struct TypeOf<double> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Number); }
};
template <>
struct TypeOf<bool> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Boolean); }
};
template <>
struct TypeOf<std::string> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Text); }
};
template <>
struct TypeOf<Uuid> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Text); }
};
template <>
struct TypeOf<Timestamp> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Text); }
};
template <>
struct TypeOf<json::Value> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Unknown); }
};
template <>
struct TypeOf<NoData> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Null); }
};
template <>
struct TypeOf<TypeParameter> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Parameter); }
};
template <class T>
struct TypeOf<std::optional<T>> {
  static TypeRef get() { return TypeRef::wrapping(TypeRef::Kind::OrNull, type_of<T>()); }
};
template <class T>
struct TypeOf<std::vector<T>> {
  static TypeRef get() { return TypeRef::wrapping(TypeRef::Kind::List, type_of<T>()); }
};
// The two envelopes are generic: declared once with TypeParameter, used with their data.
// The envelope is a parameter here so that its declaration is looked up where it is used,
// by then a complete type.
template <template <class> class Envelope, class T>
TypeRef envelope_of() {
  return TypeRef{TypeRef::Kind::Named, typeid(Envelope<TypeParameter>), {type_of<T>()}};
}
template <class T>
struct TypeOf<MutationResult<T>> {
  static TypeRef get() { return envelope_of<MutationResult, T>(); }
};
template <class T>
struct TypeOf<Page<T>> {
  static TypeRef get() { return envelope_of<Page, T>(); }
};

}  // namespace shapes
}  // namespace quillory
