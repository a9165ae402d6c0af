/*
 * Draws a text as a QR code. encode_qr asks libqrencode for the symbol and copies its modules into
 * a QrSymbol. qr_module_size picks a whole number of pixels per module, and qr_svg writes the
 * picture as a white background plus one path made of square subpaths.
 */
#include "features/card/card_qr.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

#include "base/os_error.h"

namespace quillory {
namespace {

constexpr int kQuietZone = 4;

std::string encoder_error(int error) {
  switch (error) {
    case ERANGE: return "input data is too large";
    case EINVAL: return "invalid input";
    case ENOMEM: return "out of memory";
    default: return os_error_text(error);
  }
}

}  // namespace

Result<QrSymbol, std::string> encode_qr(std::string_view text) {
  // Copied so the encoder gets a NUL-terminated string.
  const std::string data(text);
  // Cleared so a stale errno is not reported; a failure that sets none is reported as invalid
  // input.
  errno = 0;
  // Version 0 lets the encoder pick the smallest version; QR_MODE_8 with case sensitivity
  // lets it split the text into the cheapest segments the standard allows.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(data.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return encoder_error(errno == 0 ? EINVAL : errno);
  QrSymbol symbol;
  symbol.width = code->width;
  const size_t modules = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
  symbol.dark.resize(modules);
  // Bit 0 of each libqrencode module byte marks a dark module; the other bits are dropped.
  for (size_t i = 0; i < modules; ++i) symbol.dark[i] = (code->data[i] & 1) != 0;
  return symbol;
}

int qr_module_size(int width) {
  const int n = width + 2 * kQuietZone;
  if (n <= 0) return 1;
  // (n + 319) / n is ceil(320 / n): width 21 gives n = 29, then 348 / 29 = 12 pixels and a
  // 348-pixel picture.
  const int m = (n + 319) / n;
  return m < 1 ? 1 : m;
}

std::string qr_svg(const QrSymbol& symbol) {
  const int m = qr_module_size(symbol.width);
  const std::string s = std::to_string((symbol.width + 2 * kQuietZone) * m);
  const std::string step = std::to_string(m);
  std::string svg;
  svg.reserve(256 + symbol.dark.size() * 8);
  svg += "<?xml version=\"1.0\" standalone=\"yes\"?><svg xmlns=\"http://www.w3.org/2000/svg\"";
  svg += " version=\"1.1\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s + " " + s;
  svg += "\" shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" width=\"" + s + "\" height=\"" +
         s + "\" fill=\"#ffffff\"/><path fill=\"#111827\" d=\"";
  for (int row = 0; row < symbol.width; ++row) {
    for (int column = 0; column < symbol.width; ++column) {
      if (!symbol.dark[static_cast<size_t>(row) * static_cast<size_t>(symbol.width) +
                       static_cast<size_t>(column)]) {
        continue;
      }
      // Each dark module is a closed square: move to its top-left corner, draw right and down by
      // one module, then return with absolute H and V. Row 2, column 3 at 12 pixels gives M84
      // 72h12v12H84V72.
      const std::string x = std::to_string((column + kQuietZone) * m);
      const std::string y = std::to_string((row + kQuietZone) * m);
      svg += 'M';
      svg += x;
      svg += ' ';
      svg += y;
      svg += 'h';
      svg += step;
      svg += 'v';
      svg += step;
      svg += 'H';
      svg += x;
      svg += 'V';
      svg += y;
    }
  }
  svg += "\"/></svg>";
  return svg;
}

}  // namespace quillory
