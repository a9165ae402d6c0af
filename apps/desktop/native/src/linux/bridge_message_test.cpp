/*
 * Tests that parse_bridge_message turns JSON text into a message with a kind, name, arguments and
 * origin, and that it refuses malformed text with one fixed error.
 */
#include "linux/bridge_message.h"

#include <gtest/gtest.h>

#include "json/writer.h"

namespace quillory {
namespace {

TEST(BridgeMessageTest, ReadsACall) {
  auto message = parse_bridge_message(
      R"({"kind":"invoke","name":"get_person","args":{"id":42},"origin":"quillory://app"})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->kind, BridgeMessageKind::Invoke);
  EXPECT_EQ(message->name, "get_person");
  EXPECT_EQ(json::to_compact(message->args), R"({"id":42})");
  EXPECT_EQ(message->origin, "quillory://app");
}

// Only absent arguments become an empty object; an explicit null passes through as null.
TEST(BridgeMessageTest, MissingArgumentsAreAnEmptyObjectAndOthersPassAsGiven) {
  auto absent = parse_bridge_message(R"({"kind":"invoke","name":"x","origin":"o"})");
  EXPECT_EQ(json::to_compact(absent->args), "{}");
  auto null_args = parse_bridge_message(R"({"kind":"invoke","name":"x","args":null,"origin":"o"})");
  EXPECT_TRUE(null_args->args.is_null());
}

TEST(BridgeMessageTest, ReadsTheReadySignal) {
  // A ready message is accepted with only its kind and origin, without a name.
  auto message = parse_bridge_message(R"({"kind":"ready","origin":"quillory://app"})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->kind, BridgeMessageKind::Ready);
}

TEST(BridgeMessageTest, RefusesMalformedMessages) {
  // Each text breaks one rule: not an object, no origin, no name, a non-string name, an unknown
  // kind, or a non-string origin.
  for (const char* text : {
           "", "[]", "\"invoke\"", R"({"kind":"invoke","name":"x"})",
           R"({"kind":"invoke","origin":"o"})", R"({"kind":"invoke","name":7,"origin":"o"})",
           R"({"kind":"other","name":"x","origin":"o"})", R"({"kind":"invoke","name":"x","origin":1})",
       }) {
    auto message = parse_bridge_message(text);
    ASSERT_FALSE(message.ok()) << text;
    // Every refusal carries this same text, whatever rule was broken.
    EXPECT_EQ(message.error(), "invalid bridge message");
  }
}

}  // namespace
}  // namespace quillory
