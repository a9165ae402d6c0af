#pragma once

// PNG images chunk by chunk, for the tests of what a taken-over helper may answer in place of
// a page: each chunk framed with its length and check sum, as a writer frames it, so that a
// case breaks only what it names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillory::test {

inline std::string big_endian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// PNG's check sum (the CRC-32 of ISO 3309), bit by bit: the check's own table is not used.
inline std::uint32_t png_crc(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

// A chunk named `name` holding `data`, its length and check sum right.
inline std::string png_chunk(std::string_view name, const std::string& data = "") {
  const std::string named = std::string(name) + data;
  return big_endian(static_cast<std::uint32_t>(data.size())) + named + big_endian(png_crc(named));
}

// The header chunk of an image `width` × `height` pixels in `form` (bit depth, colour type,
// compression, filter and interlace): 8-bit RGB, not interlaced, unless a case says otherwise.
inline std::string png_header(std::uint32_t width, std::uint32_t height,
                              const std::string& form = std::string("\x08\x02\x00\x00\x00", 5)) {
  return png_chunk("IHDR", big_endian(width) + big_endian(height) + form);
}

// The signature, then the chunks in their order.
inline std::string png_of(std::initializer_list<std::string> chunks) {
  std::string png = "\x89PNG\r\n\x1a\n";
  for (const std::string& chunk : chunks) png += chunk;
  return png;
}

// An image as the helper writes one: its header, its pixels in one IDAT chunk (the check
// reads no pixel), its end.
inline std::string page_png(std::uint32_t width, std::uint32_t height) {
  return png_of({png_header(width, height), png_chunk("IDAT", std::string(16, 'x')), png_chunk("IEND")});
}

}  // namespace quillory::test
