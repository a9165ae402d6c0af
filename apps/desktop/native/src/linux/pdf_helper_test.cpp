/*
 * Runs the built helper on PDFs made in memory. pdf_of lays out a catalog, a page tree, a font,
 * and a page with its content stream for each media box, with byte offsets for the cross-reference
 * table; big_endian reads the PNG header's size. The tests check where the helper is found, the
 * page list and image sizes for good input, and that bad bytes, pages and widths give no answer.
 */
#include "linux/pdf_helper.h"
#include "linux/pdf_page_bounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillory {
namespace {

// A PDF whose pages have the given media boxes and one line of text each, with a correct
// cross-reference table.
std::string pdf_of(const std::vector<std::string>& media_boxes) {
  // Object 2, the page tree, is filled in once the kids are known, and the font is inserted third
  // after the loop, so the objects go 1 catalog, 2 pages, 3 font, then a page and its contents for
  // each box.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (size_t i = 0; i < media_boxes.size(); ++i) {
    // Pages are objects 4, 6, 8 and so on, each followed by its content stream: the first box
    // gives page 4 with contents 5.
    const size_t page = 4 + i * 2;
    kids += std::to_string(page) + " 0 R ";
    const std::string stream = "BT /F1 24 Tf 72 72 Td (page " + std::to_string(i + 1) + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + media_boxes[i] + "] /Contents " +
                      std::to_string(page + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(media_boxes.size()) + " >>";
  objects.insert(objects.begin() + 2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // The table starts at object 0, the free head entry, so it has one entry more than there are
  // objects; each entry is 20 bytes, as the %010zu line keeps.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// PNG stores the header's width at byte 16 and height at byte 20, most significant byte first.
std::uint32_t big_endian(const std::string& bytes, size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// The helper's path, fixed when the test is built.
const std::filesystem::path kHelper = QUILLORY_PDF_PAGES_PROGRAM;

TEST(PdfHelperTest, IsFoundBesideTheProgram) {
  EXPECT_EQ(pdf_helper_beside("/usr/bin/quillory"), "/usr/bin/quillory-pdf-pages");
  // Only the file name changes: the program's own directory is kept.
  EXPECT_EQ(pdf_helper_beside(kHelper.parent_path() / "quillory"), kHelper);
}

TEST(PdfHelperTest, ListsThePagesAndDrawsEachAsAnImage) {
  const std::string pdf = pdf_of({"0 0 612 792", "0 0 842 595"});
  auto listed = run_pdf_helper(kHelper, pdf, 0, 0);
  ASSERT_TRUE(listed.ok()) << listed.error().what;
  EXPECT_EQ(listed.value(), R"({"pages":[{"width":612,"height":792},{"width":842,"height":595}]})");
  struct Case {
    int page;
    int width;
    std::uint32_t height;
  };
  // Heights follow the page's shape, taken up to the next whole pixel: 792 × 400 / 612 ≈ 517.6
  // gives 518, and 595 × 800 / 842 ≈ 565.3 gives 566.
  for (const Case& c : {Case{1, 400, 518}, Case{2, 800, 566}}) {
    auto drawn = run_pdf_helper(kHelper, pdf, c.page, c.width);
    ASSERT_TRUE(drawn.ok()) << drawn.error().what;
    ASSERT_GT(drawn->size(), 24u);
    EXPECT_EQ(drawn->substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(big_endian(*drawn, 16), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(big_endian(*drawn, 20), c.height);
  }
}

TEST(PdfHelperTest, GivesNothingForWhatIsNoPdfOrOverTheBounds) {
  // The second box, 10 wide and 100000 tall, is the page too long to draw at width 800.
  const std::string pdf = pdf_of({"0 0 612 792", "0 0 10 100000"});
  struct Case {
    std::string name;
    std::string bytes;
    int page;
    int width;
  };
  const Case cases[] = {
      {"HTML named as a PDF", "<html><script>alert(1)</script></html>", 0, 0},
      {"no bytes", "", 0, 0},
      {"a cut-off PDF", pdf.substr(0, 40), 1, 800},
      {"a page past the last", pdf, 3, 800},
      {"page zero of the image route", pdf, 0, 800},
      {"a page too long to draw", pdf, 2, 800},
      {"a width over the bounds", pdf, 1, kMaxPageWidth + 1},
      {"a width under the bounds", pdf, 1, kMinPageWidth - 1},
  };
  for (const Case& c : cases) {
    // Page 0 with a width asks for nothing the helper knows.
    auto result = c.page == 0 && c.width != 0
                      ? run_bounded_child(kHelper, {"page", "0", "800"}, c.bytes, pdf_helper_limits())
                      : run_pdf_helper(kHelper, c.bytes, c.page, c.width);
    EXPECT_FALSE(result.ok()) << c.name;
  }
  // The long page is listed, so the page can say which page failed.
  auto listed = run_pdf_helper(kHelper, pdf, 0, 0);
  ASSERT_TRUE(listed.ok()) << listed.error().what;
  EXPECT_EQ(listed.value(), R"({"pages":[{"width":612,"height":792},{"width":10,"height":100000}]})");
}

}  // namespace
}  // namespace quillory
