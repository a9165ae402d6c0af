/*
 * Tests the attachment routes: which paths name a file, its page list or one page; which media
 * types are shown inline, as plain text or as a download; how download names are encoded; the
 * sandboxing headers on the answers; and how the page width is read from a query.
 */
#include "linux/routes/attachment_route.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Lowercase and hyphenated, the only UUID spelling attachment_route accepts.
constexpr std::string_view kName = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(AttachmentRouteTest, NamesOnlyACanonicalUuidDirectlyBelowThePrefix) {
  // The accepted spelling alone yields a File route with page 0.
  EXPECT_EQ(attachment_route("/attachments/" + std::string(kName)),
            (AttachmentRoute{Uuid::parse(kName).value(), AttachmentRoute::Kind::File, 0}));
  for (const std::string& path : {
           // Other UUID spellings, dot segments, a trailing slash, an empty id and wrong prefixes
           // must all give no route.
           std::string("/attachments/") + "0F8FAD5B-D9CB-469F-A165-70867728950E",  // upper case
           std::string("/attachments/") + "0f8fad5bd9cb469fa16570867728950e",      // 32 digits
           std::string("/attachments/{") + std::string(kName) + "}",               // braced
           std::string("/attachments/urn:uuid:") + std::string(kName),
           std::string("/attachments/../") + std::string(kName),
           std::string("/attachments/") + std::string(kName) + "/..",
           std::string("/attachments/") + std::string(kName) + "/",
           std::string("/attachments/../manifest.json"),
           std::string("/attachments//etc/passwd"),
           std::string("/attachments/%2e%2e"),
           std::string("/attachments/"),
           std::string("/attachments"),
           std::string("//attachments/") + std::string(kName),
           std::string("/other/") + std::string(kName),
           std::string("attachments/") + std::string(kName),
       }) {
    EXPECT_FALSE(attachment_route(path)) << path;
  }
}

TEST(AttachmentRouteTest, NothingRunsOrRendersAsADocumentOfTheApp) {
  struct Case {
    std::string_view mime;
    std::string_view type;
    bool download;
  };
  // Case and parameters are dropped before matching. PDF, SVG, the XML and JavaScript application
  // types, and empty or unknown types become downloads, while text types become plain text without
  // a disposition.
  const Case cases[] = {
      {"image/png", "image/png", false},
      {"IMAGE/JPEG; q=1", "image/jpeg", false},
      {"application/pdf", "application/octet-stream", true},
      {"Application/PDF; x=1", "application/octet-stream", true},
      {"application/x-pdf", "application/octet-stream", true},
      {"video/mp4", "video/mp4", false},
      {"text/plain", "text/plain; charset=utf-8", false},
      {"text/html", "text/plain; charset=utf-8", false},
      {"Text/HTML;charset=utf-8", "text/plain; charset=utf-8", false},
      {"text/javascript", "text/plain; charset=utf-8", false},
      {"text/xml", "text/plain; charset=utf-8", false},
      {"image/svg+xml", "application/octet-stream", true},
      {"application/xhtml+xml", "application/octet-stream", true},
      {"application/xml", "application/octet-stream", true},
      {"application/javascript", "application/octet-stream", true},
      {"", "application/octet-stream", true},
      {"nonsense", "application/octet-stream", true},
  };
  for (const Case& c : cases) {
    // The file name plays no part in choosing the type, only in the disposition.
    const AttachmentDelivery delivery = attachment_delivery(c.mime, "a.bin");
    EXPECT_EQ(delivery.content_type, c.type) << c.mime;
    EXPECT_EQ(!delivery.disposition.empty(), c.download) << c.mime;
  }
}

TEST(AttachmentRouteTest, DownloadNamesCannotLeaveTheHeader) {
  EXPECT_EQ(attachment_delivery("image/svg+xml", "logo.svg").disposition,
            "attachment; filename*=UTF-8''logo.svg");
  // Quote, CR, LF, colon, space and semicolon are percent-encoded: '"' becomes %22, CR %0D and LF
  // %0A, so the name cannot end the header or start another one.
  EXPECT_EQ(attachment_delivery("", "a\"b\r\nX: y;.bin").disposition,
            "attachment; filename*=UTF-8''a%22b%0D%0AX%3A%20y%3B.bin");
  // Only the part after the last slash is kept, and each of the character's three UTF-8 bytes is
  // encoded, giving %E6%A1%A3.
  EXPECT_EQ(attachment_delivery("", "../../etc/档.txt").disposition,
            "attachment; filename*=UTF-8''%E6%A1%A3.txt");
  // A name that is only a dot segment is replaced by "attachment".
  EXPECT_EQ(attachment_delivery("", "..").disposition, "attachment; filename*=UTF-8''attachment");
}

}  // namespace
}  // namespace quillory

namespace quillory {
namespace {

// Returns the value of the first header with exactly this name, or an empty string when it is
// absent, so a missing Content-Disposition compares equal to an empty disposition.
std::string header(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

// Crosses types, including several PDF spellings, with file names, including names ending in
// ".pdf", and checks the header set for each pair.
TEST(AttachmentRouteTest, EveryTypeAnswersSandboxedAndAPdfNeverInline) {
  for (std::string_view mime : {"application/pdf", "APPLICATION/PDF", "application/pdf; charset=x",
                                "application/x-pdf", "text/html", "text/plain", "image/png",
                                "image/svg+xml", "video/mp4", "audio/ogg", "application/json", ""}) {
    for (std::string_view name : {"a.pdf", "a.bin", "x.pdf.html"}) {
      const AttachmentDelivery delivery = attachment_delivery(mime, name);
      const auto headers = attachment_headers(delivery);
      const std::string policy = header(headers, "Content-Security-Policy");
      EXPECT_TRUE(policy.ends_with("; sandbox")) << mime << " " << name << ": " << policy;
      EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << mime;
      EXPECT_EQ(header(headers, "X-Content-Type-Options"), "nosniff") << mime;
      EXPECT_EQ(header(headers, "Content-Type"), delivery.content_type) << mime;
      EXPECT_EQ(header(headers, "Content-Disposition"), delivery.disposition) << mime;
      // No returned content type names PDF, whatever type is claimed and whatever the file name.
      EXPECT_EQ(delivery.content_type.find("pdf"), std::string::npos) << mime << " " << name;
      // PDF types and the empty type must come back as downloads.
      if (mime.find("pdf") != std::string_view::npos || mime.empty()) {
        EXPECT_TRUE(delivery.disposition.starts_with("attachment;")) << mime << " " << name;
      }
    }
  }
  // The page list and the page images go out under the same headers.
  EXPECT_TRUE(header(attachment_headers({"image/png", {}}), "Content-Security-Policy").ends_with("; sandbox"));
  EXPECT_TRUE(header(attachment_headers({"application/json", {}}), "Content-Security-Policy").ends_with("; sandbox"));
}

TEST(AttachmentRouteTest, NamesAFileItsPageListOrOnePage) {
  const Uuid id = Uuid::parse(kName).value();
  using Kind = AttachmentRoute::Kind;
  const std::string base = "/attachments/" + std::string(kName);
  struct Case {
    std::string path;
    std::optional<AttachmentRoute> route;
  };
  // "/pages/9999999" fails because it has seven digits, one more than page_number allows;
  // "/pages/0" and "/pages/01" fail on the leading zero; "/pagesx" fails because no slash follows
  // "/pages".
  const Case cases[] = {
      {base, AttachmentRoute{id, Kind::File, 0}},
      {base + "/pages", AttachmentRoute{id, Kind::PageList, 0}},
      {base + "/pages/1", AttachmentRoute{id, Kind::PageImage, 1}},
      {base + "/pages/120", AttachmentRoute{id, Kind::PageImage, 120}},
      {base + "/pages/", std::nullopt},
      {base + "/pages/0", std::nullopt},
      {base + "/pages/01", std::nullopt},
      {base + "/pages/-1", std::nullopt},
      {base + "/pages/1x", std::nullopt},
      {base + "/pages/1/", std::nullopt},
      {base + "/pages/9999999", std::nullopt},
      {base + "/pagesx", std::nullopt},
      {base + "/pages/../pages", std::nullopt},
      {base + "/other", std::nullopt},
      {"/attachments/" + std::string("0F8FAD5B-D9CB-469F-A165-70867728950E") + "/pages", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attachment_route(c.path), c.route) << c.path;
  }
  // A page list must never be taken for the file itself.
  EXPECT_NE(attachment_route(base + "/pages")->kind, AttachmentRoute::Kind::File);
  // The bare "/attachments" still belongs to the attachments, although it names no route;
  // "/attachmentsx" does not.
  EXPECT_TRUE(is_attachment_path("/attachments"));
  EXPECT_TRUE(is_attachment_path(base + "/pages/1"));
  EXPECT_FALSE(is_attachment_path("/attachmentsx"));
}

TEST(AttachmentRouteTest, DrawsAPageAtAWidthWithinItsBounds) {
  struct Case {
    std::string_view query;
    int width;
  };
  // A width of 1 is raised to kMinPageWidth and 99999 is lowered to kMaxPageWidth. Thirteen digits
  // exceed the six-digit limit, and "-5", "12px" and an empty value are not digits, so each gives
  // kDefaultPageWidth. Of two widths, the later one wins.
  for (const Case& c : {Case{"", kDefaultPageWidth}, Case{"width=640", 640}, Case{"x=1&width=900", 900},
                        Case{"width=1", kMinPageWidth}, Case{"width=99999", kMaxPageWidth},
                        Case{"width=9999999999999", kDefaultPageWidth}, Case{"width=-5", kDefaultPageWidth},
                        Case{"width=12px", kDefaultPageWidth}, Case{"width=", kDefaultPageWidth},
                        Case{"width=300&width=500", 500}}) {
    EXPECT_EQ(page_image_width(c.query), c.width) << c.query;
  }
}

}  // namespace
}  // namespace quillory
