#pragma once

// What the PDF helper answered, checked before the page sees it. The helper parses untrusted
// input, so its answer is untrusted too: one that the input took over may write anything in
// place of a page (an image of a size no page has, or an animated one, which the web process
// would decode in full, every frame). An answer passes only in the form and within the bounds the helper itself keeps
// (pdf_page_bounds.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

// The most bytes a page image `width` × `height` pixels takes, as the helper writes it (8-bit
// RGB rows, stored uncompressed at worst, in PNG's framing).
std::size_t max_page_image_bytes(int width, int height);

// The most bytes a page list takes (kMaxPdfPages pages, each size as large as it is written).
std::size_t max_page_list_bytes();

// Why `png` is not a page image the helper could have drawn `width` pixels wide: a PNG
// signature, then its header (8-bit RGB, not interlaced) with that width and a height
// within the page bounds, in no more bytes than such an image takes, and a still image
// chunk by chunk as the helper writes it (its header, its pixels, its end and nothing after
// it, every chunk whole and its check sum right; no animation, no other chunk). None when
// it is one.
std::optional<std::string> page_image_fault(std::string_view png, int width);

// Why `list` is not a page list the helper could have written: the list of 1 to kMaxPdfPages
// page sizes exactly as page_list_json writes it, in no more than max_page_list_bytes. None
// when it is one.
std::optional<std::string> page_list_fault(std::string_view list);

}  // namespace quillory
