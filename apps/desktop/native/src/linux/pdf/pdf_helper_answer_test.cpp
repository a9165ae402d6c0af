/*
 * Table tests for page_image_fault and page_list_fault: each case names an answer the helper might
 * give and the exact fault text expected, empty when it passes. Images are assembled chunk by
 * chunk with the test support's PNG builders, so one field can be made wrong while the rest stay
 * right. The first test covers the signature, header form, width, page bounds and byte cap; the
 * second covers chunk order, types, lengths and check sums; the third covers a page list read back
 * against page_list_json.
 */
#include "linux/pdf/pdf_helper_answer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "linux/pdf/page_png_test_support.h"
#include "linux/pdf/pdf_page_bounds.h"

namespace quillory {
namespace {

using test::big_endian;
using test::page_png;
using test::png_chunk;
using test::png_header;
using test::png_of;

// page_image_fault checks in a fixed order: signature, header, pixel form, width, page bounds,
// byte cap, then chunks. Each case expects the first fault it reaches, so the header-only images
// below fail on their form before their missing pixels are seen.
TEST(PdfHelperAnswerTest, APageImagePassesOnlyInTheHelpersFormAndBounds) {
  struct Case {
    std::string name;
    std::string png;
    int width;
    // Compared against value_or(""), so an empty fault stands for no fault at all.
    std::string fault;  // empty: it passes
  };
  // The five header bytes after width and height that page_image_fault requires: bit depth 8,
  // colour type 2 (RGB), then compression, filter and interlace all 0.
  const std::string form = std::string("\x08\x02\x00\x00\x00", 5);
  // Signature, header, the IDAT chunk's frame and the end: what a page image takes besides
  // its pixels' bytes.
  const std::size_t framing = 8 + 25 + 12 + 12;
  // For 800 × 1 the rows take 1 + 3 × 800 = 2401 bytes, plus 2401 / 64 = 37 and 4096, so cap is
  // 6534. An IDAT of 6534 − 57 = 6477 bytes makes the image exactly the cap; 6478 makes it 6535
  // and fails. The 'x' bytes are never decompressed, only counted and check-summed.
  const std::size_t cap = max_page_image_bytes(800, 1);
  // 2400 × 4800 is 11,520,000 pixels and passes, while 800 × 14,401 is 11,520,800 and fails, so
  // the pixel bound lies between them. A height of 0 is reported as over the bounds too. The
  // 20,000-pixel image asked 800 wide fails on its width before the bounds are looked at.
  const Case cases[] = {
      {"a letter page 800 pixels wide", page_png(800, 1036), 800, ""},
      {"the longest page the helper draws", page_png(2400, 4800), 2400, ""},
      {"as many bytes as the widest page stored takes",
       png_of({png_header(800, 1), png_chunk("IDAT", std::string(cap - framing, 'x')), png_chunk("IEND")}), 800, ""},
      {"a byte more",
       png_of({png_header(800, 1), png_chunk("IDAT", std::string(cap - framing + 1, 'x')), png_chunk("IEND")}), 800,
       "an image of 800 × 1 pixels in " + std::to_string(cap + 1) + " bytes, over its " + std::to_string(cap)},
      {"20,000 × 20,000 pixels", page_png(20'000, 20'000), 800,
       "an image of 20000 × 20000 pixels where 800 pixels wide was asked for"},
      {"20,000 × 20,000 pixels, asked as wide", page_png(20'000, 20'000), 20'000,
       "an image of 20000 × 20000 pixels, over the page bounds"},
      {"a pixel too wide", page_png(801, 1036), 800, "an image of 801 × 1036 pixels where 800 pixels wide was asked for"},
      {"a row too long for the page bounds", page_png(800, 14'401), 800,
       "an image of 800 × 14401 pixels, over the page bounds"},
      {"no rows", page_png(800, 0), 800, "an image of 800 × 0 pixels, over the page bounds"},
      {"16 bits a channel", png_of({png_header(800, 1036, std::string("\x10\x02\x00\x00\x00", 5))}), 800,
       "an image of 800 × 1036 pixels not in the form pages are drawn in"},
      {"interlaced", png_of({png_header(800, 1036, std::string("\x08\x02\x00\x00\x01", 5))}), 800,
       "an image of 800 × 1036 pixels not in the form pages are drawn in"},
      {"a header of another length", png_of({png_chunk("IHDR", big_endian(800) + big_endian(1036) + form + "x")}), 800,
       "a PNG image without its header"},
      {"another chunk first", png_of({png_chunk("tEXt", std::string(13, 'x')), png_header(800, 1036)}), 800,
       "a PNG image without its header"},
      {"cut off in its header", page_png(800, 1036).substr(0, 30), 800, "a PNG image without its header"},
      {"a JPEG", "\xff\xd8\xff\xe0" + std::string(40, '\0'), 800, "not a PNG image"},
      {"nothing", "", 800, "not a PNG image"},
  };
  // The case name is streamed after the expectation so that a failure says which case broke.
  for (const Case& c : cases) {
    EXPECT_EQ(page_image_fault(c.png, c.width).value_or(""), c.fault) << c.name;
  }
}

// The web process decodes whatever image passes, every frame of an animated one: a page
// image passes only as the still image the helper writes, chunk by chunk, each chunk whole
// and its check sum right.
TEST(PdfHelperAnswerTest, APageImagePassesOnlyAsAStillImageChunkByChunk) {
  // Every case here uses an 800 × 1036 header and is asked 800 wide, far under its byte cap, so
  // only the chunk walk decides the outcome.
  struct Case {
    std::string name;
    std::string png;
    std::string fault;  // empty: it passes
  };
  const std::string header = png_header(800, 1036);
  const std::string pixels = png_chunk("IDAT", std::string(64, 'x'));
  const std::string end = png_chunk("IEND");
  // An animation's control and frames, as an animated PNG holds them before and after its
  // first frame.
  const std::string control = png_chunk("acTL", big_endian(2) + big_endian(0));
  // fcTL data is 26 bytes: sequence number, width and height, then 14 zero bytes for the offsets,
  // delay, dispose and blend fields.
  const std::string frame = png_chunk("fcTL", big_endian(0) + big_endian(800) + big_endian(1036) + std::string(14, '\0'));
  const std::string next_frame = png_chunk("fcTL", big_endian(1) + big_endian(800) + big_endian(1036) + std::string(14, '\0'));
  const std::string frame_pixels = png_chunk("fdAT", big_endian(2) + std::string(64, 'x'));
  // Flipping the lowest bit of the stored check sum leaves the chunk whole but makes it fail its
  // check sum.
  std::string bad_check_sum = pixels;
  bad_check_sum.back() ^= 1;
  // Byte 3 is the low byte of the big-endian length, so 64 becomes 65. That length still fits in
  // the bytes left, so the chunk is not cut off; instead the check sum is read one byte late and
  // fails.
  std::string too_long = pixels;
  too_long[3] = static_cast<char>(65);  // a length a byte past the chunk's data
  // The 70 kept bytes of pixels leave 58 bytes for data against a length of 64, so that image is
  // cut off. Five bytes of an end are fewer than a chunk's 12-byte frame. Pixels before the header
  // fail the header check in page_image_fault, never reaching the chunk walk.
  const Case cases[] = {
      {"header, pixels, end", png_of({header, pixels, end}), ""},
      {"pixels split over several IDAT chunks", png_of({header, pixels, pixels, png_chunk("IDAT", "y"), end}), ""},
      {"an animated image", png_of({header, control, frame, pixels, next_frame, frame_pixels, end}),
       "an image of 800 × 1036 pixels with a chunk of type acTL"},
      {"a frame's pixels after the image's", png_of({header, pixels, frame_pixels, end}),
       "an image of 800 × 1036 pixels with a chunk of type fdAT"},
      {"a chunk the helper never writes", png_of({header, png_chunk("tEXt", "Comment\0x"), pixels, end}),
       "an image of 800 × 1036 pixels with a chunk of type tEXt"},
      {"a check sum that does not match", png_of({header, bad_check_sum, end}),
       "an image of 800 × 1036 pixels whose IDAT chunk fails its check sum"},
      {"a header whose check sum does not match", png_of({header.substr(0, 21) + "\xff\xff\xff\xff", pixels, end}),
       "an image of 800 × 1036 pixels whose IHDR chunk fails its check sum"},
      {"a length past the end", png_of({header, pixels.substr(0, 70)}),
       "an image of 800 × 1036 pixels cut off in its IDAT chunk"},
      // Within the bytes left, a wrong length shows in the check sum.
      {"a length a byte into the next chunk", png_of({header, too_long, end}),
       "an image of 800 × 1036 pixels whose IDAT chunk fails its check sum"},
      {"the largest length a chunk can name", png_of({header, big_endian(0xffffffffu) + "IDAT", end}),
       "an image of 800 × 1036 pixels cut off in its IDAT chunk"},
      {"cut off between two chunks", png_of({header, pixels, end.substr(0, 5)}), "an image of 800 × 1036 pixels cut off"},
      {"no end", png_of({header, pixels}), "an image of 800 × 1036 pixels without its end"},
      {"bytes after its end", png_of({header, pixels, end, "x"}), "an image of 800 × 1036 pixels with bytes after its end"},
      {"a chunk after its end", png_of({header, pixels, end, pixels}),
       "an image of 800 × 1036 pixels with bytes after its end"},
      {"an end that holds bytes", png_of({header, pixels, png_chunk("IEND", "x")}),
       "an image of 800 × 1036 pixels with bytes in its end"},
      {"pixels before the header", png_of({pixels, header, end}), "a PNG image without its header"},
      {"a second header", png_of({header, pixels, header, pixels, end}),
       "an image of 800 × 1036 pixels with a second header"},
      {"no pixels", png_of({header, end}), "an image of 800 × 1036 pixels without its pixels"},
  };
  // Width 800 matches every header above.
  for (const Case& c : cases) {
    EXPECT_EQ(page_image_fault(c.png, 800).value_or(""), c.fault) << c.name;
  }
}

// A list passes only if reading it and writing it again with page_list_json gives the same bytes,
// then only with 1 to kMaxPdfPages pages.
TEST(PdfHelperAnswerTest, APageListPassesOnlyAsTheHelperWritesIt) {
  // The most pages, each at the longest size form; its length must equal max_page_list_bytes,
  // tying that formula to page_list_json.
  std::vector<PdfPageSize> most(kMaxPdfPages, PdfPageSize{9'999'999.99, 9'999'999.99});
  const std::string longest = page_list_json(most);
  EXPECT_EQ(longest.size(), max_page_list_bytes());
  // One page more overruns the byte cap, which is checked first, so the byte fault shows rather
  // than the page count.
  most.push_back(PdfPageSize{612, 792});
  const std::string too_long = page_list_json(most);
  // Default sizes are short enough to stay under the byte cap, so the count fault shows; its
  // expected text says 2001 pages, one over kMaxPdfPages.
  const std::string too_many = page_list_json(std::vector<PdfPageSize>(kMaxPdfPages + 1, PdfPageSize{}));
  struct Case {
    std::string name;
    std::string list;
    std::string fault;  // empty: it passes
  };
  // Each "not a page list" case parses or reads back differently from how it was written: an
  // out-of-bounds or negative size, 612.0, a quoted number, an extra or repeated member, or a
  // space after a colon.
  const Case cases[] = {
      {"two pages", R"({"pages":[{"width":612,"height":792},{"width":595.28,"height":841.89}]})", ""},
      {"a page without a usable size", R"({"pages":[{"width":0,"height":0}]})", ""},
      {"the most pages, each as long as a size is written", longest, ""},
      {"a page more", too_long,
       "a page list of " + std::to_string(too_long.size()) + " bytes, over its " + std::to_string(longest.size())},
      {"a page more, each without a usable size", too_many, "a page list of 2001 pages"},
      {"no page", R"({"pages":[]})", "a page list of 0 pages"},
      {"a page past the bounds", R"({"pages":[{"width":612,"height":20000000}]})", "not a page list"},
      {"a negative width", R"({"pages":[{"width":-612,"height":792}]})", "not a page list"},
      {"a size written otherwise", R"({"pages":[{"width":612.0,"height":792}]})", "not a page list"},
      {"a size as text", R"({"pages":[{"width":"612","height":792}]})", "not a page list"},
      {"another member", R"({"pages":[{"width":612,"height":792}],"script":"x"})", "not a page list"},
      {"a page's other member", R"({"pages":[{"width":612,"height":792,"x":1}]})", "not a page list"},
      {"the same member twice", R"({"pages":[{"width":612,"height":792}],"pages":[]})", "not a page list"},
      {"spaces", R"({"pages": [{"width":612,"height":792}]})", "not a page list"},
      {"no JSON", "%PDF-1.7", "not a page list"},
      {"nothing", "", "not a page list"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_list_fault(c.list).value_or(""), c.fault) << c.name;
  }
}

}  // namespace
}  // namespace quillory
