#include "linux/pdf/pdf_helper.h"
#include "linux/pdf/pdf_page_bounds.h"

#include <cairo.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quillory {
namespace {

// A PDF whose pages have the given media boxes and one line of text each (or the given
// contents), in Helvetica, not embedded, with a correct cross-reference table.
std::string pdf_of(const std::vector<std::string>& media_boxes, const std::vector<std::string>& contents = {}) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (size_t i = 0; i < media_boxes.size(); ++i) {
    const size_t page = 4 + i * 2;
    kids += std::to_string(page) + " 0 R ";
    const std::string stream =
        i < contents.size() ? contents[i] : "BT /F1 24 Tf 72 72 Td (page " + std::to_string(i + 1) + ") Tj ET";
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

std::uint32_t big_endian(const std::string& bytes, size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

const std::filesystem::path kHelper = QUILLORY_PDF_PAGES_PROGRAM;

TEST(PdfHelperTest, IsFoundBesideTheProgram) {
  EXPECT_EQ(pdf_helper_beside("/usr/bin/quillory"), "/usr/bin/quillory-pdf-pages");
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

// From here on, this process's kernel fails `call` with `error` when its first argument is
// `first` (any first argument when nullopt), as a kernel built without it would.
void pretend_the_kernel_lacks(int call, int error, std::optional<std::uint64_t> first) {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  const scmp_arg_cmp is_first{0, SCMP_CMP_EQ, first.value_or(0), 0};
  if (filter == nullptr || seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(error), call, first ? 1 : 0, &is_first) != 0 ||
      seccomp_load(filter) != 0) {
    std::_Exit(2);
  }
  seccomp_release(filter);
}

TEST(PdfHelperTest, DrawsNothingWhereItsSandboxCannotBeSetUp) {
  // A process of its own, started afresh: nothing prepared before, and the filter stays there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int call;
    int error;
    std::optional<std::uint64_t> first;
    std::string why;
  };
  const Case cases[] = {
      {SCMP_SYS(landlock_create_ruleset), ENOSYS, std::nullopt, "the kernel has no Landlock"},
      {SCMP_SYS(landlock_create_ruleset), EOPNOTSUPP, std::nullopt, "Landlock is turned off in the kernel"},
      {SCMP_SYS(prctl), EINVAL, PR_GET_SECCOMP, "the kernel has no seccomp filters"},
      {SCMP_SYS(seccomp), EINVAL, SECCOMP_GET_NOTIF_SIZES, "the kernel has no seccomp user notification"},
  };
  const std::string pdf = pdf_of({"0 0 612 792"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // No helper runs, and one line says why however many pages are asked for.
    EXPECT_EXIT(
        {
          pretend_the_kernel_lacks(c.call, c.error, c.first);
          const auto listed = run_pdf_helper(kHelper, pdf, 0, 0);
          const auto drawn = run_pdf_helper(kHelper, pdf, 1, 400);
          const std::string answer = "no sandbox: " + c.why;
          std::exit(!listed.ok() && listed.error().what == answer && !drawn.ok() && drawn.error().what == answer ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^PDF 页面不予绘制：无法为 PDF 助手建立沙箱：" + c.why + "\n$");
  }
}

// A child that cannot enter its sandbox hands over no exec gate, and the run fails there,
// with no helper started and the step that failed named.
TEST(PdfHelperTest, RunsNoHelperThatHandsOverNoExecGate) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string pdf = pdf_of({"0 0 612 792"});
  EXPECT_EXIT(
      {
        // The child marks its descriptors close-on-exec through close_range before its filter
        // is loaded.
        pretend_the_kernel_lacks(SCMP_SYS(close_range), EINVAL, std::nullopt);
        const auto listed = run_pdf_helper(kHelper, pdf, 0, 0);
        std::exit(!listed.ok() && listed.error().kind == ChildFailure::Kind::NotRun &&
                          listed.error().what == "could not start it: close_range: Invalid argument (os error 22)"
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

// A helper replaced while the program runs (an upgrade) is the one that runs next, in a
// sandbox prepared for it: the one prepared before would still run the old file.
TEST(PdfHelperTest, AReplacedHelperRunsInASandboxPreparedAfresh) {
  std::string pattern = "/tmp/quillory-helper-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path helper = std::filesystem::path(pattern) / std::string(kPdfHelperName);
  const auto put = [&](const std::filesystem::path& from) {
    std::filesystem::copy_file(from, helper.string() + ".new");
    std::filesystem::rename(helper.string() + ".new", helper);
  };
  put(QUILLORY_SANDBOX_PROBE_PROGRAM);
  const auto probed = run_in_pdf_helper_sandbox(helper, {"page", "1", "800"}, "context");
  ASSERT_TRUE(probed.ok()) << probed.error().what;
  EXPECT_TRUE(probed.value().starts_with("environment 0")) << probed.value();
  put(kHelper);
  const auto listed = run_pdf_helper(helper, pdf_of({"0 0 612 792"}), 0, 0);
  ASSERT_TRUE(listed.ok()) << listed.error().what;
  EXPECT_EQ(listed.value(), R"({"pages":[{"width":612,"height":792}]})");
  std::filesystem::remove_all(pattern);
}

// The columns between the leftmost and the rightmost that hold ink (a pixel darker than
// mid-grey) in rows [top, bottom) of a PNG image; 0 when there is none.
int ink_width(const std::string& png, int top, int bottom) {
  struct Reader {
    const std::string* bytes;
    size_t at = 0;
  } reader{&png};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  int left = -1;
  int right = -1;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    const int width = cairo_image_surface_get_width(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = top; y < bottom && y < cairo_image_surface_get_height(image); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        if (((row[x] >> 8) & 0xff) >= 128) continue;  // the green channel of an xRGB pixel
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
    }
  }
  cairo_surface_destroy(image);
  return left < 0 ? 0 : right - left + 1;
}

// A standard font that a document names without embedding it is drawn with the metric-
// compatible font (Nimbus Sans for Helvetica): a word is as wide as those metrics make it.
// A substitute of other shapes at Helvetica's advances draws narrower capitals, with a gap
// after each (about 0.15 em less over "WAVE").
TEST(PdfHelperTest, DrawsHelveticaWithTheMetricCompatibleFont) {
  // Nimbus Sans Regular's metrics, in thousandths of an em: each letter's advance, and the
  // left edge of the first letter's ink and the right edge of the last one's.
  struct Case {
    std::string word;
    int advances;  // of every letter but the last
    int first_left;
    int last_right;
  };
  const Case cases[] = {
      {"WAVE", 944 + 667 + 667, 22, 613},
      {"MEET", 833 + 667 + 667, 75, 593},
  };
  // 50-point text on a page 600 points wide drawn 1200 pixels wide: 100 pixels to the em.
  std::string content;
  for (size_t i = 0; i < std::size(cases); ++i) {
    content += "BT /F1 50 Tf 20 " + std::to_string(700 - 100 * i) + " Td (" + cases[i].word + ") Tj ET ";
  }
  auto drawn = run_pdf_helper(kHelper, pdf_of({"0 0 600 800"}, {content}), 1, 1200);
  ASSERT_TRUE(drawn.ok()) << drawn.error().what;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The baseline is 100 + 200 i pixels from the top; capitals rise 73 pixels above it.
    const int baseline = static_cast<int>(200 + 200 * i);
    const double expected = (c.advances + c.last_right - c.first_left) / 10.0;
    EXPECT_NEAR(ink_width(*drawn, baseline - 90, baseline + 5), expected, 2.5) << c.word;
  }
}

}  // namespace
}  // namespace quillory
