/*
 * Exercises parse_bridge_message on each of its three kinds, on absent and null arguments, on
 * texts it must refuse, on repeated keys around a large byte array, and on the size limit.
 * args_value is checked by writing it back with json::to_compact.
 */
#include "linux/bridge/bridge_message.h"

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
  EXPECT_EQ(message->args_text, R"({"id":42})");
  EXPECT_EQ(json::to_compact(message->args_value()), R"({"id":42})");
  EXPECT_EQ(message->origin, "quillory://app");
}

// Only an absent args member becomes "{}". An explicit null is kept as the text "null" and reads
// back as a null value, not as an empty object.
TEST(BridgeMessageTest, MissingArgumentsAreAnEmptyObjectAndOthersPassAsGiven) {
  auto absent = parse_bridge_message(R"({"kind":"invoke","name":"x","origin":"o"})");
  EXPECT_EQ(absent->args_text, "{}");
  EXPECT_EQ(json::to_compact(absent->args_value()), "{}");
  auto null_args = parse_bridge_message(R"({"kind":"invoke","name":"x","args":null,"origin":"o"})");
  EXPECT_EQ(null_args->args_text, "null");
  EXPECT_TRUE(null_args->args_value().is_null());
}

TEST(BridgeMessageTest, ReadsTheReadySignal) {
  auto message = parse_bridge_message(R"({"kind":"ready","origin":"quillory://app"})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->kind, BridgeMessageKind::Ready);
}

TEST(BridgeMessageTest, ReadsThePagesStateReport) {
  auto message = parse_bridge_message(
      R"({"kind":"state","args":{"language":"en","unsaved":true},"origin":"quillory://app"})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->kind, BridgeMessageKind::State);
  EXPECT_EQ(message->args_text, R"({"language":"en","unsaved":true})");
}

// Each text fails a different check: not an object at all, a missing origin or name, a name or
// origin that is not text, an unknown kind, bad JSON inside args, text after the object, or a
// trailing comma. In the last text the repeated kind's final value, 3, is not text, so kind ends
// up absent.
TEST(BridgeMessageTest, RefusesMalformedMessages) {
  for (const char* text : {
           "", "[]", "\"invoke\"", R"({"kind":"invoke","name":"x"})",
           R"({"kind":"invoke","origin":"o"})", R"({"kind":"invoke","name":7,"origin":"o"})",
           R"({"kind":"other","name":"x","origin":"o"})", R"({"kind":"invoke","name":"x","origin":1})",
           R"({"kind":"invoke","name":"x","origin":"o","args":[1,]})",
           R"({"kind":"invoke","name":"x","origin":"o"} x)", R"({"kind":"invoke","name":"x","origin":"o",})",
           R"({"kind":"invoke","name":"x","origin":"o","kind":3})",
       }) {
    auto message = parse_bridge_message(text);
    ASSERT_FALSE(message.ok()) << text;
    EXPECT_EQ(message.error(), "invalid bridge message");
  }
}

// An upload's arguments stay text: the message is read without a value per byte.
TEST(BridgeMessageTest, KeepsTheArgumentsAsTheirTextAndTheLastOfARepeatedKey) {
  // 100000 numbers, each i % 256, in the shape an upload's byte array takes.
  std::string bytes = "[";
  for (int i = 0; i < 100000; ++i) bytes += (i > 0 ? "," : "") + std::to_string(i % 256);
  bytes += "]";
  const std::string args = R"({ "payload" : {"bytes":)" + bytes + R"(,"file_name":"a.bin"} })";
  // The later kind, name and args replace the earlier ones, so the message is the invoke and not
  // ready. args_text must equal args exactly: it keeps the spaces inside it but not the spaces the
  // message puts before and after it.
  auto message = parse_bridge_message(R"({"kind":"ready","name":"y","args":{},"kind":"invoke",)"
                                      R"("name":"create_upload_archive","args": )" + args +
                                      R"( ,"origin":"quillory://app"})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->kind, BridgeMessageKind::Invoke);
  EXPECT_EQ(message->name, "create_upload_archive");
  EXPECT_EQ(message->args_text, args);
}

TEST(BridgeMessageTest, RefusesAMessageOverTheLimitBeforeReadingIt) {
  // Not even valid JSON: the size alone decides.
  const std::string text(kBridgeMessageLimit + 1, '[');
  // limit + 1 bytes of '[' get the size text, not the malformed text, because the length is
  // checked before any reading.
  auto over = parse_bridge_message(text);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), kBridgeMessageTooLarge);
}

}  // namespace
}  // namespace quillory
