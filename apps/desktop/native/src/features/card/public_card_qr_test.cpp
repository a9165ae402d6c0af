/*
 * Tests generate_public_card_qr end to end: its url equals encode_public_card's link, its SVG has
 * consistent geometry, and both kinds of failure come back as validation errors.
 */
#include "features/card/public_card_qr.h"

#include <gtest/gtest.h>

#include <string>

#include "features/card/card_link.h"
#include "features/card/card_qr.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

PublicCardV1 card(std::string name) {
  PublicCardV1 c;
  c.version = 1;
  c.card_id = Uuid::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301").value();
  c.name = std::move(name);
  return c;
}

TEST(PublicCardQr, AnswersTheLinkAndItsQrCode) {
  Result<PublicCardQr> qr = generate_public_card_qr(card("王小明"));
  ASSERT_TRUE(qr.ok()) << qr.error().message;
  EXPECT_EQ(qr->url, encode_public_card(card("王小明")).value());
  EXPECT_TRUE(qr->svg.starts_with("<?xml version=\"1.0\" standalone=\"yes\"?><svg "));
  EXPECT_TRUE(qr->svg.ends_with("\"/></svg>"));
  // The first dark module is the finder pattern's corner, 4 modules in from each edge.
  int x = 0, y = 0, m = 0, picture = 0;
  // Reads the first subpath's corner and its step, which is the module size in pixels.
  ASSERT_EQ(std::sscanf(qr->svg.c_str() + qr->svg.find(" d=\"M") + 5, "%d %dh%d", &x, &y, &m), 3);
  ASSERT_EQ(std::sscanf(qr->svg.c_str() + qr->svg.find("width=\"") + 7, "%d", &picture), 1);
  EXPECT_EQ(x, 4 * m);
  EXPECT_EQ(y, 4 * m);
  EXPECT_EQ(picture % m, 0);
  // The picture is width + 8 modules across, so dividing by the module size and taking 8 off gives
  // back the symbol width.
  EXPECT_EQ(qr_module_size(picture / m - 8), m);
  EXPECT_EQ(to_json_text(*qr).substr(0, 8), "{\"url\":\"");
  // Same card, same answer.
  EXPECT_EQ(generate_public_card_qr(card("王小明")).value(), *qr);
}

TEST(PublicCardQr, ErrorsAreValidationWithTheirTexts) {
  PublicCardV1 versioned = card("A");
  versioned.version = 2;
  EXPECT_EQ(generate_public_card_qr(versioned).error(),
            CommandError(ErrorCode::Validation, "仅支持公开名片协议版本 1。", false));
  // Every field at its limit with four-byte characters: far more than any QR symbol holds.
  PublicCardV1 huge = card(std::string(100, 'x'));
  const std::string emoji = "\U0001F600";
  std::string long_text;
  for (int i = 0; i < 200; ++i) long_text += emoji;
  huge.title = huge.organization = huge.phone = huge.email = huge.wechat = long_text;
  Result<PublicCardQr> failed = generate_public_card_qr(huge);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(),
            CommandError(ErrorCode::Validation, "公开名片内容无法生成二维码：input data is too large", false));
}

}  // namespace
}  // namespace quillory
