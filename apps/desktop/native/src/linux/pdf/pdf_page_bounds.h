#pragma once

// The bounds within which a PDF's pages are drawn, and the page list's text. Shared by the
// program and its PDF helper (pdf_pages/), which draws the pages in a process of its own.

#include <optional>
#include <string>
#include <vector>

namespace quillory {

// The width in pixels a page is drawn at: what the page asks for, held within these.
inline constexpr int kMinPageWidth = 160;
inline constexpr int kDefaultPageWidth = 800;
inline constexpr int kMaxPageWidth = 2400;

// A document with more pages is not drawn at all.
inline constexpr int kMaxPdfPages = 2000;
// No page image holds more pixels than this (a 2400-pixel-wide image of a page twice as
// tall as wide); a longer page is over the bounds.
inline constexpr long long kMaxPagePixels = 2400LL * 4800LL;

// The helper's exit status when drawing ran out of memory (its address space is capped):
// the page is over a limit, not merely unreadable.
inline constexpr int kPdfHelperOutOfMemory = 3;

// A page's size in PDF points, as the document gives it.
struct PdfPageSize {
  double width = 0;
  double height = 0;
};

// The height in pixels of `size` drawn `width` pixels wide: none when the page has no
// finite, positive size or the image would be over kMaxPagePixels.
std::optional<int> page_pixel_height(PdfPageSize size, int width);

// {"pages":[{"width":612,"height":792},…]}: each size in points to two decimals, 0 for a
// size that is not finite and positive.
std::string page_list_json(const std::vector<PdfPageSize>& sizes);

}  // namespace quillory
