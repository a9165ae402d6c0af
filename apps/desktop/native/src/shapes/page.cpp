/*
 * Turns a query's optional limit and offset into the window a page echoes and cuts out.
 */
#include "shapes/page.h"

namespace quillory {

PageWindow page_window(std::optional<int64_t> limit, std::optional<int64_t> offset) {
  PageWindow window;
  if (limit && *limit >= 0) window.limit = std::min(*limit, kMaxPageLimit);
  if (offset && *offset >= 0) window.offset = *offset;
  return window;
}

}  // namespace quillory
