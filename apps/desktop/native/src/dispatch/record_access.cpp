/*
 * Gives Person the page name "persons"; every other kind takes its folder name.
 */
#include "dispatch/record_access.h"

#include <string_view>

namespace quillory {

std::string_view page_kind_name(EntityType kind) {
  if (kind == EntityType::Person) return "persons";
  return entity_type_folder(kind);
}

}  // namespace quillory
