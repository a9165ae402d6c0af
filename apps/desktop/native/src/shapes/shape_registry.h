#pragma once

// The shapes of the program by C++ type, for printing the page's types: each .cpp that
// declares shapes registers them once, beside their declarations,
//
//   const shapes::Registered kRegistered(kPayload, kQuery, kView);
//
// and a type written by hand (an enumeration, a map) registers its TypeScript text:
//
//   const shapes::Registered kRegistered(shapes::literal<Persistence>("Persistence",
//                                                                     R"("committed" | "pending_workspace")"));
//
// The registry only describes; reading and writing never look at it.

#include <map>
#include <string_view>
#include <typeindex>
#include <vector>

#include "shapes/type_ref.h"

namespace quillory::shapes {

struct FieldInfo {
  std::string_view key;
  TypeRef type;
  // The key may be missing from what the page sends (it has a default, or takes none).
  bool optional_in = false;
  // The key is left out of what the page receives when the value is none.
  bool optional_out = false;
  bool operator==(const FieldInfo&) const = default;
};

struct TypeInfo {
  std::type_index type = typeid(void);
  std::string_view name;
  // An interface with these fields, unless `literal` gives the TypeScript type itself.
  std::vector<FieldInfo> fields;
  // A declaration with TypeParameter among its field types is printed generic, Name<T>.
  std::string_view literal;
  bool operator==(const TypeInfo&) const = default;
};

// The first registration of a type stays.
void register_type(TypeInfo info);
// Null when the type was not registered.
const TypeInfo* find_type(std::type_index type);
const std::map<std::type_index, TypeInfo>& registered_types();

template <class T>
TypeInfo literal(std::string_view name, std::string_view typescript) {
  return TypeInfo{typeid(T), name, {}, typescript};
}

// Registers shapes (anything with info()) and literal types when the program starts.
struct Registered {
  template <class... S>
  explicit Registered(const S&... shapes) {
    (register_type(info_of(shapes)), ...);
  }

 private:
  static TypeInfo info_of(const TypeInfo& info) { return info; }
  template <class S>
  static TypeInfo info_of(const S& shape) {
    return shape.info();
  }
};

}  // namespace quillory::shapes
