#pragma once

// The result of every list command: one window of the matching records and the numbers
// the page needs to move the window. Written by shapes/envelope_writers.h.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace quillory {

inline constexpr int64_t kDefaultPageLimit = 50;
inline constexpr int64_t kMaxPageLimit = 200;

template <class T>
struct Page {
  std::vector<T> items;
  int64_t total = 0;
  int64_t limit = kDefaultPageLimit;
  int64_t offset = 0;
};

// The window a query asks for, as the page echoes it: a limit capped at 200, 50 when
// absent; an offset, 0 when absent. A negative limit counts as absent and a negative
// offset as 0, so a window never reaches before the first record or takes "everything".
struct PageWindow {
  int64_t limit = kDefaultPageLimit;
  int64_t offset = 0;
  bool operator==(const PageWindow&) const = default;
};
PageWindow page_window(std::optional<int64_t> limit, std::optional<int64_t> offset);

// Cuts the window out of the filtered, sorted matches. An offset at or beyond the end
// gives no items and the true total.
template <class T>
Page<T> make_page(std::vector<T> matches, PageWindow window) {
  Page<T> page;
  page.total = static_cast<int64_t>(matches.size());
  page.limit = window.limit;
  page.offset = window.offset;
  // Counted from the end that is left, so no sum of offset and limit is ever formed.
  const size_t begin = std::min(static_cast<uint64_t>(std::max<int64_t>(window.offset, 0)),
                                static_cast<uint64_t>(matches.size()));
  const size_t count = std::min(static_cast<uint64_t>(std::max<int64_t>(window.limit, 0)),
                                static_cast<uint64_t>(matches.size() - begin));
  const auto first = matches.begin() + static_cast<std::ptrdiff_t>(begin);
  page.items.assign(std::make_move_iterator(first),
                    std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
  return page;
}

}  // namespace quillory
