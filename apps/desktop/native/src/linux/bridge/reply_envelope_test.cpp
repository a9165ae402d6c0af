/*
 * Checks that envelopes keep an answer's JSON byte for byte, and that refusals and plain values
 * come out as properly escaped JSON strings.
 */
#include "linux/bridge/reply_envelope.h"

#include <gtest/gtest.h>

#include "base/command_error.h"

namespace quillory {
namespace {

TEST(ReplyEnvelopeTest, WrapsAnswersWithoutTouchingThem) {
  // Keys "b" before "a" come back in that order, which shows the value is not re-serialised.
  EXPECT_EQ(envelope_for(InvokeAnswer::resolved(R"({"b":1,"a":[null]})")),
            R"({"ok":true,"value":{"b":1,"a":[null]}})");
  EXPECT_EQ(envelope_for(InvokeAnswer::resolved("null")), R"({"ok":true,"value":null})");
  const CommandError error(ErrorCode::NotFound, "人物不存在。", false);
  EXPECT_EQ(envelope_for(InvokeAnswer::rejected(command_error_to_json(error))),
            R"({"ok":false,"error":{"code":"not_found","message":"人物不存在。","retryable":false}})");
}

TEST(ReplyEnvelopeTest, RefusalsArePlainTexts) {
  EXPECT_EQ(refusal_envelope("Command x not found"), R"({"ok":false,"error":"Command x not found"})");
  // The quotes come back escaped, so refusal text goes through JSON string encoding rather than
  // plain splicing.
  EXPECT_EQ(refusal_envelope("a \"quoted\" name"), R"({"ok":false,"error":"a \"quoted\" name"})");
  EXPECT_EQ(value_envelope(json::Value("1.0.0")), R"({"ok":true,"value":"1.0.0"})");
}

}  // namespace
}  // namespace quillory
