/*
 * Checks page_window and make_page together. A table of requested limits and offsets, each run
 * against the matches 0 to 9, gives the window used, the items cut out and the echoed numbers,
 * down to offsets near INT64_MAX. A long list shows the 200 cap.
 */
#include "shapes/page.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct WindowCase {
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  // The window page_window must give, and the limit and offset the page must echo.
  int64_t used_limit;
  int64_t used_offset;
  std::vector<int> items;  // of the matches 0..9
};

TEST(PageTest, WindowTable) {
  const int64_t max = INT64_MAX;
  const int64_t min = INT64_MIN;
  const WindowCase cases[] = {
      {std::nullopt, std::nullopt, 50, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 2, 3, 2, {2, 3, 4}},
      {0, 0, 0, 0, {}},
      {500, 0, 200, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 10, 3, 10, {}},
      {3, 8, 3, 8, {8, 9}},
      // Negative values: the limit falls back to 50, the offset to 0.
      {-1, std::nullopt, 50, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {min, min, 50, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {2, -5, 2, 0, {0, 1}},
      // Offsets near the top of the range never overflow when added to the limit.
      {max, max, 200, max, {}},
      {200, max - 100, 200, max - 100, {}},
  };
  std::vector<int> matches(10);
  for (int i = 0; i < 10; ++i) matches[static_cast<size_t>(i)] = i;
  for (const WindowCase& c : cases) {
    const PageWindow window = page_window(c.limit, c.offset);
    EXPECT_EQ(window, (PageWindow{c.used_limit, c.used_offset}));
    // make_page takes its vector by value, so each case gets its own copy of the ten matches.
    const Page<int> page = make_page(matches, window);
    EXPECT_EQ(page.items, c.items) << c.used_limit << " " << c.used_offset;
    EXPECT_EQ(page.total, 10);
    EXPECT_EQ(page.limit, c.used_limit);
    EXPECT_EQ(page.offset, c.used_offset);
  }
}

TEST(PageTest, TakesAtMostTheCapFromALongList) {
  std::vector<int> matches(450, 1);
  // The limit of 1000 is capped to 200 before make_page runs, so 200 of the 450 matches come out
  // while total stays 450.
  const Page<int> page = make_page(std::move(matches), page_window(1000, 10));
  EXPECT_EQ(page.items.size(), 200u);
  EXPECT_EQ(page.total, 450);
  EXPECT_EQ(page.limit, 200);
}

}  // namespace
}  // namespace quillory
