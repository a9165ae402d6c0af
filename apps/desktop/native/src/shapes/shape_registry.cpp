#include "shapes/shape_registry.h"

#include <utility>

namespace quillory::shapes {
namespace {

// Made on first use: registrations run while the program starts, in no fixed order.
std::map<std::type_index, TypeInfo>& registry() {
  static std::map<std::type_index, TypeInfo> types;
  return types;
}

}  // namespace

void register_type(TypeInfo info) {
  const std::type_index type = info.type;
  registry().try_emplace(type, std::move(info));
}

const TypeInfo* find_type(std::type_index type) {
  auto found = registry().find(type);
  return found == registry().end() ? nullptr : &found->second;
}

const std::map<std::type_index, TypeInfo>& registered_types() { return registry(); }

}  // namespace quillory::shapes
