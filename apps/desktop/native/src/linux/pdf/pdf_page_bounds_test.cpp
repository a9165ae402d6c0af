/*
 * Checks page_pixel_height against worked sizes and bounds, and page_list_json's rounding and
 * zeroing of unusable sizes.
 */
#include "linux/pdf/pdf_page_bounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillory {
namespace {

TEST(PdfPageBoundsTest, DrawsAPageOnlyWithinTheBounds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    PdfPageSize size;
    int width;
    std::optional<int> height;
  };
  // 100 by 200 at 2400 wide is exactly 2400 × 4800 pixels and passes, while 100 by 201 needs 4824
  // rows and is over. 100000 by 1 at 800 wide rounds 0.008 up to 1 row.
  for (const Case& c : {Case{{612, 792}, 800, 1036}, Case{{595.28, 841.89}, 1200, 1698},
                        Case{{792, 612}, 2400, 1855}, Case{{100, 200}, 2400, 4800},
                        Case{{100, 201}, 2400, std::nullopt}, Case{{1, 100000}, 160, std::nullopt},
                        Case{{100000, 1}, 800, 1}, Case{{0, 792}, 800, std::nullopt},
                        Case{{612, -1}, 800, std::nullopt}, Case{{kNan, 792}, 800, std::nullopt},
                        Case{{612, kInf}, 800, std::nullopt}, Case{{612, 792}, 0, std::nullopt}}) {
    EXPECT_EQ(page_pixel_height(c.size, c.width), c.height) << c.size.width << " x " << c.size.height;
  }
}

TEST(PdfPageBoundsTest, ListsThePagesInPoints) {
  EXPECT_EQ(page_list_json({}), "{\"pages\":[]}");
  // 1e300 is finite but over the 1e7 cap, so it lists as 0 just as NaN does.
  EXPECT_EQ(page_list_json({{612, 792}, {595.276, 841.89}, {std::numeric_limits<double>::quiet_NaN(), 1e300}}),
            "{\"pages\":[{\"width\":612,\"height\":792},{\"width\":595.28,\"height\":841.89},"
            "{\"width\":0,\"height\":0}]}");
}

}  // namespace
}  // namespace quillory
