/*
 * Builds the capability flags; sorted_insert keeps the keys in order, contacts before desktop.
 */
#include "linux/bridge/capability_flags.h"

namespace quillory {

json::Value capability_flags() {
  json::Object flags;
  json::sorted_insert(flags, "desktop", true);
  json::sorted_insert(flags, "contacts", false);
  return json::Value(std::move(flags));
}

}  // namespace quillory
