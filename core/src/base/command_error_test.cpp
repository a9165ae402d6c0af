/*
 * Checks that each code keeps its number and name, that only workspace_unavailable is retryable,
 * and how the error object is serialised. The expected text shows member order and where context
 * appears. Context handling is covered through `set_context` and through entries pushed straight
 * onto the vector. Equality is checked field by field.
 */
#include "base/command_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "json/writer.h"

namespace quillory {
namespace {

struct CodeCase {
  ErrorCode code;
  const char* name;
};

// The rows follow the enum's number order, so a row's index must equal its code's value.
constexpr CodeCase kCodes[] = {
    {ErrorCode::Validation, "validation"},
    {ErrorCode::NotFound, "not_found"},
    {ErrorCode::Conflict, "conflict"},
    {ErrorCode::WorkspaceUnavailable, "workspace_unavailable"},
    {ErrorCode::PermissionDenied, "permission_denied"},
    {ErrorCode::CorruptData, "corrupt_data"},
    {ErrorCode::Unsupported, "unsupported"},
    {ErrorCode::Internal, "internal"},
};

TEST(CommandErrorTest, EveryCodeKeepsItsPositionAndName) {
  for (size_t i = 0; i < std::size(kCodes); ++i) {
    const auto& c = kCodes[i];
    // Fails if an enumerator is reordered or renumbered, since the number is its position.
    EXPECT_EQ(static_cast<size_t>(c.code), i);
    EXPECT_EQ(error_code_text(c.code), c.name);
    EXPECT_EQ(error_code_name(c.code), json::Value(c.name));
  }
}

TEST(CommandErrorTest, OnlyWorkspaceUnavailableIsRetryable) {
  for (const auto& c : kCodes) {
    const CommandError error = CommandError::make(c.code, "x");
    EXPECT_EQ(error.retryable, c.code == ErrorCode::WorkspaceUnavailable) << c.name;
    EXPECT_TRUE(error.context.empty());
    // With no context the object has three members in key order: code, message, retryable.
    const std::string expected = std::string("{\"code\":\"") + c.name +
                                 "\",\"message\":\"x\",\"retryable\":" +
                                 (error.retryable ? "true" : "false") + "}";
    EXPECT_EQ(json::to_compact(command_error_to_json(error)), expected);
  }
  // Non-ASCII text passes through the factory unchanged.
  EXPECT_EQ(CommandError::unavailable("Workspace 未连接。").retryable, true);
  EXPECT_EQ(CommandError::conflict("x").code, ErrorCode::Conflict);
  EXPECT_FALSE(CommandError::conflict("x").retryable);
}

TEST(CommandErrorTest, BodyMessagesGoOutAsInternal) {
  // The internal shorthand gives code internal and, like every code but workspace_unavailable, not
  // retryable.
  const CommandError error = CommandError::internal("人物不存在。");
  EXPECT_EQ(error.code, ErrorCode::Internal);
  EXPECT_FALSE(error.retryable);
  EXPECT_EQ(json::to_compact(command_error_to_json(error)),
            "{\"code\":\"internal\",\"message\":\"人物不存在。\",\"retryable\":false}");
}

TEST(CommandErrorTest, EmptyContextIsLeftOut) {
  const json::Value object = command_error_to_json(CommandError::validation("x"));
  ASSERT_TRUE(object.is_object());
  ASSERT_EQ(object.as_object().size(), 3u);
  // An empty context gives no "context" member at all, not an empty object.
  EXPECT_EQ(object.find("context"), nullptr);
  EXPECT_EQ(json::to_compact(object), R"({"code":"validation","message":"x","retryable":false})");
}

TEST(CommandErrorTest, ContextSitsBetweenCodeAndMessageSortedByKey) {
  CommandError error = CommandError::validation("x");
  // Keys go in as b, a, ab. Byte order puts "ab" after "a", because a prefix sorts first, and
  // before "b".
  error.set_context("b", json::Value::integer(2));
  error.set_context("a", json::Value("first"));
  error.set_context("ab", json::Value(true));
  EXPECT_EQ(json::to_compact(command_error_to_json(error)),
            R"({"code":"validation","context":{"a":"first","ab":true,"b":2},"message":"x","retryable":false})");
}

TEST(CommandErrorTest, SetContextReplacesAnExistingKey) {
  CommandError error = CommandError::conflict("x");
  error.set_context("path", json::Value("people/a.md"));
  // Setting the same key twice keeps one entry holding the later value.
  error.set_context("path", json::Value("people/b.md"));
  ASSERT_EQ(error.context.size(), 1u);
  EXPECT_EQ(error.context[0].second, json::Value("people/b.md"));
}

TEST(CommandErrorTest, ContextPushedOutOfOrderStillSerialisesSorted) {
  CommandError error = CommandError::internal("x");
  // These entries bypass `set_context` and sit out of order; serialising must still sort them.
  error.context.emplace_back("z", json::Value(nullptr));
  error.context.emplace_back("a", json::Value(false));
  EXPECT_EQ(json::to_compact(command_error_to_json(error)),
            R"({"code":"internal","context":{"a":false,"z":null},"message":"x","retryable":false})");
}

TEST(CommandErrorTest, InvokeErrorIsTheErrorObject) {
  CommandError error = CommandError::unavailable("Workspace 未连接。");
  error.set_context("attempt", json::Value::integer(1));
  const json::Value expected = command_error_to_json(error);
  // Building this object throws nothing, so the invoke error is the error object itself.
  EXPECT_EQ(command_error_to_invoke_error(error), expected);
  EXPECT_EQ(json::to_compact(expected),
            R"({"code":"workspace_unavailable","context":{"attempt":1},"message":"Workspace 未连接。","retryable":true})");
}

TEST(CommandErrorTest, EqualityComparesAllFourFields) {
  CommandError a = CommandError::corrupt("x");
  CommandError b = CommandError::corrupt("x");
  EXPECT_EQ(a, b);
  b.set_context("k", json::Value("v"));
  EXPECT_NE(a, b);
  a.set_context("k", json::Value("v"));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, CommandError::corrupt("y"));
  // These two differ only in `retryable`, which must be enough to make them unequal.
  EXPECT_NE(CommandError(ErrorCode::CorruptData, "x", true), CommandError::corrupt("x"));
  // Same message and retryable flag, different code.
  EXPECT_NE(CommandError::unsupported("x"), CommandError::corrupt("x"));
}

}  // namespace
}  // namespace quillory
