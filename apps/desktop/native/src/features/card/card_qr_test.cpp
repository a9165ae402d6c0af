/*
 * Tests module and picture sizes across QR versions, the exact SVG of a hand-made symbol, and
 * encoding at the smallest and the largest version.
 */
#include "features/card/card_qr.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

TEST(CardQr, SymbolWidthGivesModuleSizeAndPictureSize) {
  struct Case {
    int width;
    int module;
    int picture;
  };
  // The widths are those of versions 1, 2, 5, 10, 25 and 40; width 57 gives n = 65, ceil(320 / 65)
  // = 5 and a 325-pixel picture.
  const Case cases[] = {{21, 12, 348}, {25, 10, 330}, {37, 8, 360}, {57, 5, 325},
                        {117, 3, 375}, {177, 2, 370}};
  for (const Case& c : cases) {
    EXPECT_EQ(qr_module_size(c.width), c.module) << c.width;
    EXPECT_EQ((c.width + 8) * qr_module_size(c.width), c.picture) << c.width;
  }
  // Between 322 and 471 pixels over every version.
  for (int version = 1; version <= 40; ++version) {
    // A version-v symbol is 17 + 4v modules wide, from 21 to 177.
    const int width = 17 + 4 * version;
    const int picture = (width + 8) * qr_module_size(width);
    EXPECT_GE(picture, 322) << version;
    EXPECT_LE(picture, 471) << version;
  }
}

TEST(CardQr, SvgIsDrawnPieceByPiece) {
  QrSymbol symbol;
  symbol.width = 21;
  symbol.dark.assign(21 * 21, false);
  // The index is row times width plus column.
  symbol.dark[0] = true;               // row 0, column 0
  symbol.dark[2 * 21 + 3] = true;      // row 2, column 3
  EXPECT_EQ(qr_svg(symbol),
            "<?xml version=\"1.0\" standalone=\"yes\"?><svg xmlns=\"http://www.w3.org/2000/svg\""
            " version=\"1.1\" width=\"348\" height=\"348\" viewBox=\"0 0 348 348\""
            " shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" width=\"348\" height=\"348\""
            " fill=\"#ffffff\"/><path fill=\"#111827\" d=\""
            "M48 48h12v12H48V48"
            "M84 72h12v12H84V72"
            "\"/></svg>");
}

TEST(CardQr, EncodesAtLevelMWithTheSmallestVersion) {
  // 14 bytes fit version 1 at level M; the first module is the finder pattern's corner.
  Result<QrSymbol, std::string> small = encode_qr("https://a.b/c#");
  ASSERT_TRUE(small.ok()) << small.error();
  EXPECT_EQ(small->width, 21);
  EXPECT_TRUE(small->dark[0]);
  const std::string svg = qr_svg(*small);
  // The second module of the top row is dark too, so its square follows at x = 60.
  EXPECT_NE(svg.find("d=\"M48 48h12v12H48V48M60 48"), std::string::npos);

  // 2,331 bytes is the most that level M holds (version 40); one more fails.
  Result<QrSymbol, std::string> largest = encode_qr(std::string(2331, '\x7f'));
  ASSERT_TRUE(largest.ok()) << largest.error();
  EXPECT_EQ(largest->width, 177);
  // 2,332 bytes exceed version 40; the encoder's range error maps to this text.
  Result<QrSymbol, std::string> too_long = encode_qr(std::string(2332, '\x7f'));
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error(), "input data is too large");
}

}  // namespace
}  // namespace quillory
