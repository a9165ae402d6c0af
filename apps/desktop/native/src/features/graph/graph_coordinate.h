#pragma once

// A node's place on the canvas as it travels to the page: any finite JSON number, written in
// the shortest form that reads back as the same value; a value that is not finite, which no
// layout gives, is written as null. A value kind of the shape engine (shapes/field_kinds.h).

#include <optional>
#include <string>

#include "json/value.h"
#include "shapes/type_ref.h"

namespace quillory {

struct GraphCoordinate {
  static std::optional<std::string> read(const json::Value& value, double& out);
  static void write(double value, std::string& out);
  static shapes::TypeRef type() { return shapes::TypeRef::of(shapes::TypeRef::Kind::Number); }
};

}  // namespace quillory
