#include "linux/pdf/pdf_helper_answer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "linux/pdf/pdf_page_bounds.h"

namespace quillory {
namespace {

std::string big_endian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// A PNG's signature and header chunk (its check sum left as zeros: nothing here reads it),
// then `rest`.
std::string png_of(std::uint32_t width, std::uint32_t height, const std::string& rest = "",
                   const std::string& form = std::string("\x08\x02\x00\x00\x00", 5), std::uint32_t length = 13) {
  return "\x89PNG\r\n\x1a\n" + big_endian(length) + "IHDR" + big_endian(width) + big_endian(height) + form +
         std::string(4, '\0') + rest;
}

TEST(PdfHelperAnswerTest, APageImagePassesOnlyInTheHelpersFormAndBounds) {
  struct Case {
    std::string name;
    std::string png;
    int width;
    std::string fault;  // empty: it passes
  };
  const std::string end = big_endian(0) + "IEND" + std::string(4, '\0');
  const Case cases[] = {
      {"a letter page 800 pixels wide", png_of(800, 1036, end), 800, ""},
      {"the longest page the helper draws", png_of(2400, 4800, end), 2400, ""},
      {"as many bytes as the widest page stored takes", png_of(800, 1, std::string(max_page_image_bytes(800, 1) - 33, 'x')),
       800, ""},
      {"a byte more", png_of(800, 1, std::string(max_page_image_bytes(800, 1) - 32, 'x')), 800,
       "an image of 800 × 1 pixels in " + std::to_string(max_page_image_bytes(800, 1) + 1) + " bytes, over its " +
           std::to_string(max_page_image_bytes(800, 1))},
      {"20,000 × 20,000 pixels", png_of(20'000, 20'000, end), 800,
       "an image of 20000 × 20000 pixels where 800 pixels wide was asked for"},
      {"20,000 × 20,000 pixels, asked as wide", png_of(20'000, 20'000, end), 20'000,
       "an image of 20000 × 20000 pixels, over the page bounds"},
      {"a pixel too wide", png_of(801, 1036, end), 800, "an image of 801 × 1036 pixels where 800 pixels wide was asked for"},
      {"a row too long for the page bounds", png_of(800, 14'401, end), 800,
       "an image of 800 × 14401 pixels, over the page bounds"},
      {"no rows", png_of(800, 0, end), 800, "an image of 800 × 0 pixels, over the page bounds"},
      {"16 bits a channel", png_of(800, 1036, end, std::string("\x10\x02\x00\x00\x00", 5)), 800,
       "an image of 800 × 1036 pixels not in the form pages are drawn in"},
      {"interlaced", png_of(800, 1036, end, std::string("\x08\x02\x00\x00\x01", 5)), 800,
       "an image of 800 × 1036 pixels not in the form pages are drawn in"},
      {"a header of another length", png_of(800, 1036, end, std::string("\x08\x02\x00\x00\x00", 5), 14), 800,
       "a PNG image without its header"},
      {"another chunk first", "\x89PNG\r\n\x1a\n" + big_endian(13) + "tEXt" + std::string(17, 'x'), 800,
       "a PNG image without its header"},
      {"cut off in its header", png_of(800, 1036).substr(0, 30), 800, "a PNG image without its header"},
      {"a JPEG", "\xff\xd8\xff\xe0" + std::string(40, '\0'), 800, "not a PNG image"},
      {"nothing", "", 800, "not a PNG image"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_image_fault(c.png, c.width).value_or(""), c.fault) << c.name;
  }
}

TEST(PdfHelperAnswerTest, APageListPassesOnlyAsTheHelperWritesIt) {
  std::vector<PdfPageSize> most(kMaxPdfPages, PdfPageSize{9'999'999.99, 9'999'999.99});
  const std::string longest = page_list_json(most);
  EXPECT_EQ(longest.size(), max_page_list_bytes());
  most.push_back(PdfPageSize{612, 792});
  const std::string too_long = page_list_json(most);
  const std::string too_many = page_list_json(std::vector<PdfPageSize>(kMaxPdfPages + 1, PdfPageSize{}));
  struct Case {
    std::string name;
    std::string list;
    std::string fault;  // empty: it passes
  };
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
