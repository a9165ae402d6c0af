#include "linux/pdf/pdf_helper_answer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "json/reader.h"
#include "linux/pdf/pdf_page_bounds.h"

namespace quillory {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// PNG's check sum (the CRC-32 of ISO 3309), a byte at a time.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t png_crc(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char byte : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(byte)) & 0xffu] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

// A chunk's type as it may be written in a line of the log: its four letters, else a
// question mark for each byte that is none.
std::string chunk_type(std::string_view type) {
  std::string named(type);
  for (char& c : named) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '?';
  }
  return named;
}

// Why the chunks of `png`, whose signature and header were read, are not those of a still
// image as the helper writes one: its header, its pixels in one IDAT chunk or several in a
// row, and its end with nothing after it, each chunk whole and its check sum right. The
// helper writes no other chunk (libpng writes none it is not given), and the web process
// decodes every frame of an animated image (acTL, fcTL, fdAT) it is handed: any other chunk
// fails, harmless or not. None when they are.
std::optional<std::string> chunks_fault(std::string_view png, const std::string& image) {
  // Each chunk: its length, its type, its data and the check sum of its type and data.
  constexpr std::size_t kFrame = 12;
  std::size_t at = kPngSignature.size();
  bool pixels = false;
  for (;;) {
    const std::size_t left = png.size() - at;
    if (left == 0) return image + " without its end";
    if (left < kFrame) return image + " cut off";
    const std::uint32_t length = big_endian(png, at);
    const std::string_view type = png.substr(at + 4, 4);
    if (length > left - kFrame) return image + " cut off in its " + chunk_type(type) + " chunk";
    if (png_crc(png.substr(at + 4, 4 + length)) != big_endian(png, at + 8 + length)) {
      return image + " whose " + chunk_type(type) + " chunk fails its check sum";
    }
    const bool header = at == kPngSignature.size();
    at += kFrame + length;
    if (type == "IHDR") {
      if (!header) return image + " with a second header";
    } else if (type == "IDAT") {
      pixels = true;
    } else if (type == "IEND") {
      if (!pixels) return image + " without its pixels";
      if (length != 0) return image + " with bytes in its end";
      if (at != png.size()) return image + " with bytes after its end";
      return std::nullopt;
    } else {
      return image + " with a chunk of type " + chunk_type(type);
    }
  }
}

// The sizes of a page list in the helper's form, or none.
std::optional<std::vector<PdfPageSize>> page_sizes(std::string_view list) {
  json::ReadOptions options;
  options.sort_objects = false;
  Result<json::Value, json::ParseError> read = json::parse(list, options);
  if (!read.ok() || !read->is_object() || read->as_object().size() != 1) return std::nullopt;
  const json::Value* pages = read->find("pages");
  if (pages == nullptr || !pages->is_array()) return std::nullopt;
  std::vector<PdfPageSize> sizes;
  for (const json::Value& page : pages->as_array()) {
    const json::Value* width = page.find("width");
    const json::Value* height = page.find("height");
    if (width == nullptr || height == nullptr || !width->is_number() || !height->is_number()) return std::nullopt;
    PdfPageSize size;
    for (auto [number, points] : {std::pair{width, &size.width}, std::pair{height, &size.height}}) {
      const std::string& text = number->number_text();
      if (std::from_chars(text.data(), text.data() + text.size(), *points).ec != std::errc()) return std::nullopt;
    }
    sizes.push_back(size);
  }
  return sizes;
}

}  // namespace

std::size_t max_page_image_bytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Each row: a filter byte and three bytes a pixel. Stored blocks, zlib's and PNG's chunks
  // frame them in well under a sixty-fourth more; the signature, header and end in less than
  // the rest.
  const std::size_t rows = (std::size_t{1} + std::size_t{3} * static_cast<std::size_t>(width)) *
                           static_cast<std::size_t>(height);
  return rows + rows / 64 + 4096;
}

std::size_t max_page_list_bytes() {
  // {"pages":[…]} around the pages, each at most {"width":9999999.99,"height":9999999.99}
  // (larger sizes are written as 0), with a comma between two.
  constexpr std::size_t kFrame = 12;
  constexpr std::size_t kLongestPage = 40;
  return kFrame + static_cast<std::size_t>(kMaxPdfPages) * (kLongestPage + 1) - 1;
}

std::optional<std::string> page_image_fault(std::string_view png, int width) {
  // The signature, then the header chunk: its length (13), its name, width, height, bit
  // depth, colour type, compression, filter and interlace, and its check sum.
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;
  if (!png.starts_with(kPngSignature)) return "not a PNG image";
  if (png.size() < kHeaderEnd || big_endian(png, 8) != 13 || png.substr(12, 4) != "IHDR") {
    return "a PNG image without its header";
  }
  const std::uint32_t image_width = big_endian(png, 16);
  const std::uint32_t image_height = big_endian(png, 20);
  const std::string size = std::to_string(image_width) + " × " + std::to_string(image_height) + " pixels";
  if (png.substr(24, 5) != std::string_view("\x08\x02\x00\x00\x00", 5)) {
    return "an image of " + size + " not in the form pages are drawn in";
  }
  if (width <= 0 || image_width != static_cast<std::uint32_t>(width)) {
    return "an image of " + size + " where " + std::to_string(width) + " pixels wide was asked for";
  }
  if (image_height == 0 || static_cast<long long>(image_width) * image_height > kMaxPagePixels) {
    return "an image of " + size + ", over the page bounds";
  }
  const std::size_t cap = max_page_image_bytes(width, static_cast<int>(image_height));
  if (png.size() > cap) {
    return "an image of " + size + " in " + std::to_string(png.size()) + " bytes, over its " + std::to_string(cap);
  }
  return chunks_fault(png, "an image of " + size);
}

std::optional<std::string> page_list_fault(std::string_view list) {
  if (list.size() > max_page_list_bytes()) {
    return "a page list of " + std::to_string(list.size()) + " bytes, over its " + std::to_string(max_page_list_bytes());
  }
  const std::optional<std::vector<PdfPageSize>> sizes = page_sizes(list);
  // Written again, it reads the same: no other member, spacing, number form or size out of
  // bounds slips through.
  if (!sizes || page_list_json(*sizes) != list) return "not a page list";
  if (sizes->empty() || sizes->size() > static_cast<std::size_t>(kMaxPdfPages)) {
    return "a page list of " + std::to_string(sizes->size()) + " pages";
  }
  return std::nullopt;
}

}  // namespace quillory
