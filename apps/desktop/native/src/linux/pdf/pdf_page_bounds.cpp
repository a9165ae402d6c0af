/*
 * Turns a page's size in points into a drawn pixel height held under kMaxPagePixels, and writes
 * the page list as JSON text; both treat any size that is not finite and positive as unusable
 * through `usable`.
 */
#include "linux/pdf/pdf_page_bounds.h"

#include <cmath>
#include <cstdio>

namespace quillory {
namespace {

bool usable(double points) { return std::isfinite(points) && points > 0; }

std::string points_text(double points) {
  // Sizes past 1e7 points are also written as 0, which keeps the text within the 32-byte buffer.
  if (!usable(points) || points > 1e7) return "0";
  char text[32];
  // Two decimals, then trailing zeros and a bare point are trimmed: 612 becomes "612.00", then
  // "612".
  std::snprintf(text, sizeof text, "%.2f", points);
  std::string out(text);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

std::optional<int> page_pixel_height(PdfPageSize size, int width) {
  if (!usable(size.width) || !usable(size.height) || width <= 0) return std::nullopt;
  // Rounded up, so 612 by 792 at 800 wide gives 1035.29, then 1036 rows.
  const double height = std::ceil(static_cast<double>(width) * size.height / size.width);
  // The product is compared as a double, so a huge height cannot overflow an int before it is
  // checked.
  if (!std::isfinite(height) || height < 1 || height * width > static_cast<double>(kMaxPagePixels)) {
    return std::nullopt;
  }
  return static_cast<int>(height);
}

std::string page_list_json(const std::vector<PdfPageSize>& sizes) {
  std::string out = "{\"pages\":[";
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0) out += ",";
    out += "{\"width\":" + points_text(sizes[i].width) + ",\"height\":" + points_text(sizes[i].height) + "}";
  }
  out += "]}";
  return out;
}

}  // namespace quillory
