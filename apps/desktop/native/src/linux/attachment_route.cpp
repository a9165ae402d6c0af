#include "linux/attachment_route.h"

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

constexpr std::array<std::string_view, 14> kInline = {
    "image/png",  "image/jpeg", "image/gif",  "image/webp", "image/bmp",
    "image/avif", "audio/mpeg", "audio/ogg",  "audio/wav",  "audio/webm",
    "video/mp4",  "video/webm", "video/ogg",  "application/pdf",
};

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

std::optional<Uuid> attachment_route_name(std::string_view path) {
  if (!path.starts_with(kAttachmentRoutePrefix)) return std::nullopt;
  const std::string_view name = path.substr(kAttachmentRoutePrefix.size());
  Result<Uuid, std::string> id = Uuid::parse_canonical(name);
  if (!id.ok()) return std::nullopt;
  return id.value();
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

std::string_view attachment_security_policy(std::string_view content_type) {
  constexpr std::string_view kWithoutSandbox =
      "default-src 'none'; img-src 'self'; media-src 'self'; style-src 'unsafe-inline'";
  static_assert(kAttachmentSecurityPolicy.starts_with(kWithoutSandbox));
  return content_type == "application/pdf" ? kWithoutSandbox : kAttachmentSecurityPolicy;
}

}  // namespace quillory
