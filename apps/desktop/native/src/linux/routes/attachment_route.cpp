#include "linux/routes/attachment_route.h"

#include <array>

namespace quillory {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "Image/PNG; charset=x" → "image/png".
std::string essence(std::string_view mime_type) {
  const size_t semicolon = mime_type.find(';');
  std::string_view type = mime_type.substr(0, semicolon);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return lower_ascii(type);
}

// The page frames exactly these types (INLINE_MEDIA_TYPES in the page's archiveFiles.ts; a page
// test holds the two lists equal): any other would reach its frame as a download, an empty page.
constexpr std::array<std::string_view, 13> kInline = {
    "image/png",  "image/jpeg", "image/gif", "image/webp", "image/bmp", "image/avif", "audio/mpeg",
    "audio/ogg",  "audio/wav",  "audio/webm", "video/mp4", "video/webm", "video/ogg",
};

// A page number as the route writes it: decimal digits, no leading zero, within an int.
std::optional<int> page_number(std::string_view text) {
  if (text.empty() || text.size() > 6 || text.front() == '0') return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// RFC 8187 encoding of a file name for filename*: every byte outside the unreserved set
// percent-encoded, so quotes, separators and line breaks cannot leave the header value.
std::string encoded_file_name(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Only the last component: a stored name with folders in it names no folder here.
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty() || name == "." || name == "..") name = "attachment";
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace

bool is_attachment_path(std::string_view path) {
  return path == "/attachments" || path.starts_with(kAttachmentRoutePrefix);
}

std::optional<AttachmentRoute> attachment_route(std::string_view path) {
  if (!path.starts_with(kAttachmentRoutePrefix)) return std::nullopt;
  std::string_view rest = path.substr(kAttachmentRoutePrefix.size());
  const size_t slash = rest.find('/');
  Result<Uuid, std::string> id = Uuid::parse_canonical(rest.substr(0, slash));
  if (!id.ok()) return std::nullopt;
  AttachmentRoute route{id.value(), AttachmentRoute::Kind::File, 0};
  if (slash == std::string_view::npos) return route;
  rest.remove_prefix(slash);
  constexpr std::string_view kPages = "/pages";
  if (rest == kPages) {
    route.kind = AttachmentRoute::Kind::PageList;
    return route;
  }
  if (!rest.starts_with(kPages) || rest.size() == kPages.size() || rest[kPages.size()] != '/') {
    return std::nullopt;
  }
  const std::optional<int> page = page_number(rest.substr(kPages.size() + 1));
  if (!page) return std::nullopt;
  route.kind = AttachmentRoute::Kind::PageImage;
  route.page = *page;
  return route;
}

int page_image_width(std::string_view query) {
  // The last "width" wins, as a later pair replaces an earlier one everywhere else; -1: none.
  long width = -1;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    constexpr std::string_view kKey = "width=";
    if (!pair.starts_with(kKey)) continue;
    const std::string_view digits = pair.substr(kKey.size());
    width = -1;
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    width = std::stol(std::string(digits));
  }
  if (width < 0) return kDefaultPageWidth;
  if (width < kMinPageWidth) return kMinPageWidth;
  if (width > kMaxPageWidth) return kMaxPageWidth;
  return static_cast<int>(width);
}

AttachmentDelivery attachment_delivery(std::string_view mime_type, std::string_view file_name) {
  const std::string type = essence(mime_type);
  for (std::string_view allowed : kInline) {
    if (type == allowed) return {type, {}};
  }
  // Any text, markup and scripts included, is only ever read.
  if (type.starts_with("text/")) return {"text/plain; charset=utf-8", {}};
  return {"application/octet-stream", "attachment; filename*=UTF-8''" + encoded_file_name(file_name)};
}

std::vector<std::pair<std::string, std::string>> attachment_headers(const AttachmentDelivery& delivery) {
  std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Type", delivery.content_type},
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", std::string(kAttachmentSecurityPolicy)},
      {"Cache-Control", "no-store"},
  };
  if (!delivery.disposition.empty()) headers.emplace_back("Content-Disposition", delivery.disposition);
  return headers;
}

}  // namespace quillory
