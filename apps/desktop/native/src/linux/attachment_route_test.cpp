/*
 * Tests the attachment route's three decisions: which request paths name an attachment, how a
 * stored media type and file name become a content type and disposition, and which security policy
 * an answer carries. Each test walks a table of inputs, so covering a new case means adding one
 * entry.
 */
#include "linux/attachment_route.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

constexpr std::string_view kName = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(AttachmentRouteTest, NamesOnlyACanonicalUuidDirectlyBelowThePrefix) {
  EXPECT_EQ(attachment_route_name("/attachments/" + std::string(kName)),
            Uuid::parse(kName).value());
  // Each rejected path differs from the accepted one in case, hyphens, wrapping, extra or empty
  // components, or the prefix itself. Only the lowercase hyphenated form directly after the prefix
  // is accepted.
  for (const std::string& path : {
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
    EXPECT_FALSE(attachment_route_name(path)) << path;
  }
}

TEST(AttachmentRouteTest, NothingRunsOrRendersAsADocumentOfTheApp) {
  struct Case {
    std::string_view mime;
    std::string_view type;
    bool download;
  };
  // Inline types keep only their lowercased essence. Any text/ type becomes UTF-8 plain text. SVG,
  // XML and scripts outside text/, together with empty and unknown types, become downloads.
  const Case cases[] = {
      {"image/png", "image/png", false},
      {"IMAGE/JPEG; q=1", "image/jpeg", false},
      {"application/pdf", "application/pdf", false},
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
    const AttachmentDelivery delivery = attachment_delivery(c.mime, "a.bin");
    EXPECT_EQ(delivery.content_type, c.type) << c.mime;
    EXPECT_EQ(!delivery.disposition.empty(), c.download) << c.mime;
  }
}

TEST(AttachmentRouteTest, DownloadNamesCannotLeaveTheHeader) {
  EXPECT_EQ(attachment_delivery("image/svg+xml", "logo.svg").disposition,
            "attachment; filename*=UTF-8''logo.svg");
  // The quote, CR, LF, colon, space and semicolon are each percent-encoded, so the name can
  // neither end the header value nor start a new header.
  EXPECT_EQ(attachment_delivery("", "a\"b\r\nX: y;.bin").disposition,
            "attachment; filename*=UTF-8''a%22b%0D%0AX%3A%20y%3B.bin");
  // Only the part after the last slash is kept. The name's UTF-8 bytes are then encoded one by
  // one, so the three-byte character becomes three escapes.
  EXPECT_EQ(attachment_delivery("", "../../etc/档.txt").disposition,
            "attachment; filename*=UTF-8''%E6%A1%A3.txt");
  // A name of "..", like an empty name or ".", is replaced by the fixed name "attachment".
  EXPECT_EQ(attachment_delivery("", "..").disposition, "attachment; filename*=UTF-8''attachment");
}

}  // namespace
}  // namespace quillory

namespace quillory {
namespace {

// The sandbox is dropped only for the exact lowercase string "application/pdf". A parameter or a
// different case keeps the sandbox, which is why the route passes the normalized content type from
// attachment_delivery.
TEST(AttachmentRouteTest, OnlyAPdfGoesWithoutTheSandboxSoTheViewerCanDrawIt) {
  EXPECT_EQ(attachment_security_policy("application/pdf"),
            "default-src 'none'; img-src 'self'; media-src 'self'; style-src 'unsafe-inline'");
  for (std::string_view type : {"text/plain; charset=utf-8", "image/png", "application/octet-stream",
                                "video/mp4", "application/pdf; x=1", "APPLICATION/PDF"}) {
    EXPECT_EQ(attachment_security_policy(type), kAttachmentSecurityPolicy) << type;
  }
  // What the route answers for a PDF, whatever case the uploader used, is the bare type.
  EXPECT_EQ(attachment_security_policy(attachment_delivery("Application/PDF", "a.pdf").content_type),
            attachment_security_policy("application/pdf"));
}

}  // namespace
}  // namespace quillory
