#pragma once

// The page reads an archive's uploaded file at quillory://app/attachments/<uuid>. The file
// comes from the workspace, so whatever it holds is untrusted: it is never served as a
// document that could run in the program's own origin.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "linux/pdf/pdf_page_bounds.h"

namespace quillory {

inline constexpr std::string_view kAttachmentRoutePrefix = "/attachments/";

// Whether a request path (percent-decoded, without query) belongs to the attachments: such
// a path is answered as an attachment or not at all, never with the page.
bool is_attachment_path(std::string_view path);

// What an attachment path asks for: the file itself ("/attachments/<uuid>"), the list of a
// PDF's pages with their sizes (".../pages") or one page drawn as an image (".../pages/<n>",
// n counted from 1, in decimal digits without a leading zero).
struct AttachmentRoute {
  enum class Kind { File, PageList, PageImage };
  Uuid name;
  Kind kind = Kind::File;
  int page = 0;  // PageImage only
  bool operator==(const AttachmentRoute&) const = default;
};

// The route a path names: the prefix, a canonical UUID text (lowercase, hyphenated) and one
// of the endings above. None for any other path, so "..", absolute paths, extra components
// and other spellings of a UUID never reach a file.
std::optional<AttachmentRoute> attachment_route(std::string_view path);

// The width in pixels a page image is drawn at, from the request's query ("width=<n>"):
// kDefaultPageWidth when it says none, else the number held within kMinPageWidth and
// kMaxPageWidth (pdf_page_bounds.h).
int page_image_width(std::string_view query);

// How a file is answered: its content type and, for what may not be shown inline, the
// headers that make it a download.
struct AttachmentDelivery {
  std::string content_type;
  // "attachment; filename*=UTF-8''..." when the file is handed over as a download; empty
  // when it is shown inline.
  std::string disposition;
  bool operator==(const AttachmentDelivery&) const = default;
};

// Images, audio and video of the usual types are shown as they are; any other text (HTML,
// XML, scripts and style sheets included) as plain text; everything else, PDF, SVG and
// unknown types included, as a download. A PDF is never handed to the web view as one: its
// own viewer would run the file's scripts. Its pages are drawn apart, as images (the
// PageImage route). The stored media type is the uploader's claim and is read without
// regard to case or parameters.
AttachmentDelivery attachment_delivery(std::string_view mime_type, std::string_view file_name);

// The policy every attachment answer carries, whatever its type: nothing loads, nothing
// runs, and the sandbox gives whatever shows it an origin of its own.
inline constexpr std::string_view kAttachmentSecurityPolicy =
    "default-src 'none'; img-src 'self'; media-src 'self'; style-src 'unsafe-inline'; sandbox";

// The headers of an attachment answer (the file, a page list or a page image): its type,
// no sniffing, the policy above, no caching, and the download disposition when there is one.
std::vector<std::pair<std::string, std::string>> attachment_headers(const AttachmentDelivery& delivery);

}  // namespace quillory
