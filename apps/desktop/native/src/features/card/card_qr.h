#pragma once

// A text as a QR code drawn in SVG: error correction level M, the smallest version that
// holds the text, a quiet zone of 4 modules, square modules sized so the picture is about
// 320 pixels wide, one path for all dark modules.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillory {

// A QR symbol: `width` modules square, row by row, true = dark.
struct QrSymbol {
  int width = 0;
  std::vector<bool> dark;
  bool operator==(const QrSymbol&) const = default;
};

// The symbol of the text's bytes; the encoder's error text when no version holds them.
Result<QrSymbol, std::string> encode_qr(std::string_view text);

// Pixels per module for a symbol `width` modules wide: ceil(320 / (width + 8)), at least 1.
int qr_module_size(int width);

std::string qr_svg(const QrSymbol& symbol);

}  // namespace quillory
