#pragma once

// The page reads an archive's uploaded file at quillory://app/attachments/<uuid>. The file
// comes from the workspace, so whatever it holds is untrusted: it is never served as a
// document that could run in the program's own origin.

#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"

namespace quillory {

inline constexpr std::string_view kAttachmentRoutePrefix = "/attachments/";

// The attachment a request path (percent-decoded, without query) names: exactly the prefix
// followed by a canonical UUID text (lowercase, hyphenated). None for any other path, so
// "..", absolute paths, extra components and other spellings of a UUID never reach a file.
std::optional<Uuid> attachment_route_name(std::string_view path);

// How a file is answered: its content type and, for what may not be shown inline, the
// headers that make it a download.
struct AttachmentDelivery {
  std::string content_type;
  // "attachment; filename*=UTF-8''..." when the file is handed over as a download; empty
  // when it is shown inline.
  std::string disposition;
  bool operator==(const AttachmentDelivery&) const = default;
};

// Images, audio, video and PDF of the usual types are shown as they are; any other text
// (HTML, XML, scripts and style sheets included) as plain text; everything else, SVG and
// unknown types included, as a download. The stored media type is the uploader's claim
// and is read without regard to case or parameters.
AttachmentDelivery attachment_delivery(std::string_view mime_type, std::string_view file_name);

// The headers every attachment answer carries besides its type: no sniffing, no script,
// no framing, no caching.
inline constexpr std::string_view kAttachmentSecurityPolicy =
    "default-src 'none'; img-src 'self'; media-src 'self'; style-src 'unsafe-inline'; sandbox";

// The policy of an answer of `content_type` (as `attachment_delivery` gives it). A PDF is
// drawn by the web view's own viewer, whose scripts a sandbox would stop (it passes to the
// viewer's frame), so a PDF carries the policy without the sandbox; nothing of the file runs
// as a document either way.
std::string_view attachment_security_policy(std::string_view content_type);

}  // namespace quillory
