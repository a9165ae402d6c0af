/*
 * Tests run_command against two tables: spy rows that share the real rows' parameter types and
 * record each call, and bodies that return fixed answers or errors, or throw. An argument error, a
 * missing state or a thrown value must be answered without anything escaping, and an argument
 * error or a missing state must also stop the body from running. Every answer's text must be valid
 * JSON, and error objects must match byte for byte. The spies write to two shared globals, so a
 * test either resets them before its call or reads them right after it.
 */
#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "dispatch/dispatcher_test_support.h"
#include "dispatch/unbuilt_test_support.h"
#include "state/app_state.h"

namespace quillory {
namespace {

using namespace dispatcher_test;

// --- Spies: bodies with the real rows' parameter types that count their calls ---------------

int g_body_calls = 0;
std::string g_last_call;

// Renders one decoded argument for g_last_call. An int64_t is written in decimal and a string as
// it is. An optional is written as its content, or as "none" when it is empty. Anything else, such
// as a pending record, is written as "record".
template <class T>
std::string show(const T& value) {
  if constexpr (std::is_same_v<T, int64_t>) {
    return std::to_string(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? show(*value) : "none";
  } else {
    return "record";
  }
}

// The pack gives run the same parameter types as a real body, so the table decodes a call exactly
// as it would for that row. The trailing AppState& makes each spy row need the registered state.
template <class... A>
struct Spy {
  static Result<NoData> run(A... arguments, AppState&) {
    ++g_body_calls;
    g_last_call.clear();
    ((g_last_call += show(arguments) + ";"), ...);
    return NoData{};
  }
};

using Id = int64_t;
using OptionalInt = std::optional<int64_t>;
template <TypeName N>
using Record = PendingRecord<N>;

// Each row lists its argument keys in the order of the body's parameters, so get_heatmap reads
// "days" first and then "personId".
const CommandTable& spy_table() {
  static const CommandTable table({
      command<&Spy<std::optional<std::string>>::run>("get_graph", {"form"}, Reads{}, Writes{}),
      command<&Spy<>::run>("get_network_stats", Reads{}, Writes{}),
      command<&Spy<Record<"TagQuery">>::run>("list_tags", {"query"}, Reads{}, Writes{}),
      command<&Spy<OptionalInt, OptionalInt>::run>("get_heatmap", {"days", "personId"}, Reads{},
                                                   Writes{}),
      command<&Spy<std::optional<Record<"PersonQuery">>>::run>("list_persons", {"query"},
                                                               Reads{}, Writes{}),
      command<&Spy<Id, Record<"PersonPayload">>::run>("update_person", {"id", "payload"},
                                                      Reads{}, Writes{}),
      command<&Spy<std::string, Id, std::optional<std::string>>::run>(
          "get_ego_graph", {"nodeId", "depth", "form"}, Reads{}, Writes{}),
      command<&Spy<Id, std::optional<Record<"ArchiveApplyPayload">>>::run>(
          "apply_archive_to_person", {"id", "payload"}, Reads{}, Writes{}),
      command<&Spy<Id>::run>("list_person_relationships", {"personId"}, Reads{}, Writes{}),
  });
  return table;
}

TEST(DispatcherTest, ArgumentErrorsAreRejectedBeforeTheBodyRuns) {
  AppState state;
  for (const ArgumentCase& c : argument_cases()) {
    SCOPED_TRACE(std::string(c.command) + " -> " + c.error);
    // Reset for each case, so the count shows whether this case's body ran.
    g_body_calls = 0;
    std::optional<InvokeAnswer> answer = run_command(spy_table(), c.command, c.arguments, &state);
    ASSERT_TRUE(answer.has_value());
    // An empty error means the arguments decode: the spy runs once and its NoData resolves as
    // "null". Otherwise the rejection text must match exactly and the body must not run.
    if (c.error.empty()) {
      EXPECT_EQ(g_body_calls, 1);
      EXPECT_EQ(*answer, InvokeAnswer::resolved("null"));
    } else {
      EXPECT_EQ(g_body_calls, 0);
      EXPECT_EQ(*answer, InvokeAnswer::rejected(json::Value(c.error)));
    }
  }
}

// Arguments are matched by key, not by their position in the object. Here payload comes before id,
// yet id still reaches the first parameter, and the int64 minimum survives decoding unchanged.
TEST(DispatcherTest, DecodedValuesReachTheBody) {
  AppState state;
  ASSERT_TRUE(run_command(spy_table(), "update_person",
                          parse(R"({"payload":{},"id":-9223372036854775808})"), &state));
  EXPECT_EQ(g_last_call, "-9223372036854775808;record;");
  ASSERT_TRUE(run_command(spy_table(), "get_heatmap", parse(R"({"personId":7})"), &state));
  EXPECT_EQ(g_last_call, "none;7;");
  ASSERT_TRUE(run_command(spy_table(), "get_ego_graph", parse(R"({"nodeId":"n","depth":2})"), &state));
  EXPECT_EQ(g_last_call, "n;2;none;");
  ASSERT_TRUE(run_command(spy_table(), "get_graph", parse(R"({"form":"packed"})"), &state));
  EXPECT_EQ(g_last_call, "packed;");
}

// Argument errors are still reported first when the state is null: the empty call is rejected for
// its missing id. Only a call whose arguments decode is rejected for the unregistered state, and
// the body runs in neither case.
TEST(DispatcherTest, MissingStateIsRejectedAfterTheArguments) {
  g_body_calls = 0;
  EXPECT_EQ(run_command(spy_table(), "update_person", parse("{}"), nullptr),
            InvokeAnswer::rejected(json::Value(missing("id", "update_person"))));
  EXPECT_EQ(run_command(spy_table(), "update_person", parse(R"({"id":1,"payload":{}})"), nullptr),
            InvokeAnswer::rejected(
                json::Value("application state for field `state` of command `update_person` is not registered")));
  EXPECT_EQ(g_body_calls, 0);
}

// --- Answers ---------------------------------------------------------------------------

Result<json::Value> error_with_context() {
  // The context keys are set b before a, and the expected text lists a first, so the context is
  // written in key order.
  CommandError error = CommandError::internal("组织不存在。");
  error.set_context("b", json::Value::integer(1));
  error.set_context("a", json::Value("x"));
  return error;
}
Result<json::Value> unavailable() { return CommandError::unavailable("Workspace 未连接。"); }
// The byte 0xff is not valid UTF-8, so the answer has to write a U+FFFD in its place.
Result<json::Value> bad_text() { return json::Value(std::string("a\xff")); }
Result<json::Value> throws_runtime() { throw std::runtime_error("boom"); }
Result<json::Value> throws_bad_alloc() { throw std::bad_alloc(); }
// Throws a value that is not a std::exception, to check the answer given for such a throw.
Result<json::Value> throws_other() { throw 7; }
Status nothing() { return {}; }
// An error of plain string type is answered as the JSON string of its text, not as an error
// object.
Result<void, std::string> finder_fails(std::string path) { return "无法打开：" + path; }
Result<void, std::string> finder_works(std::string) { return {}; }
// Members are pushed b before a, and the expected answer is {"a":1,"b":2}, so result objects are
// written sorted by key.
Result<json::Value> unordered() {
  json::Object object;
  object.push_back({"b", json::Value::integer(2)});
  object.push_back({"a", json::Value::integer(1)});
  return json::Value(std::move(object));
}

const CommandTable& answer_table() {
  static const CommandTable table({
      command<&error_with_context>("with_context", Reads{}, Writes{}),
      command<&unavailable>("unavailable", Reads{}, Writes{}),
      command<&bad_text>("bad_text", Reads{}, Writes{}),
      command<&throws_runtime>("throws_runtime", Reads{}, Writes{}),
      command<&throws_bad_alloc>("throws_bad_alloc", Reads{}, Writes{}),
      command<&throws_other>("throws_other", Reads{}, Writes{}),
      in_background(command<&throws_runtime>("background_throws", Reads{}, Writes{})),
      command<&nothing>("nothing", Reads{}, Writes{}),
      command<&finder_fails>("finder_fails", {"path"}, Reads{}, Writes{}),
      command<&finder_works>("finder_works", {"path"}, Reads{}, Writes{}),
      command<&unordered>("unordered", Reads{}, Writes{}),
  });
  return table;
}

std::string answer_text(const char* name, const char* arguments = "{}") {
  std::optional<InvokeAnswer> answer = run_command(answer_table(), name, parse(arguments), nullptr);
  return answer ? answer->json : "<none>";
}

// An error object lists code, context, message and retryable. The context key is left out when
// there is none, and retryable is true for workspace_unavailable.
TEST(DispatcherTest, ErrorObjectsAreByteExact) {
  EXPECT_EQ(answer_text("with_context"),
            R"({"code":"internal","context":{"a":"x","b":1},"message":"组织不存在。","retryable":false})");
  EXPECT_EQ(answer_text("unavailable"),
            R"({"code":"workspace_unavailable","message":"Workspace 未连接。","retryable":true})");
}

// Each thrown value becomes a non-retryable internal error. Its message is the what() text, or
// "unknown exception" for a throw that is not a std::exception, after the command failure prefix.
TEST(DispatcherTest, ThrownFailuresBecomeInternalErrors) {
  EXPECT_EQ(answer_text("throws_runtime"),
            R"({"code":"internal","message":"命令执行异常：boom","retryable":false})");
  EXPECT_EQ(answer_text("throws_bad_alloc"),
            R"({"code":"internal","message":"命令执行异常：std::bad_alloc","retryable":false})");
  EXPECT_EQ(answer_text("throws_other"),
            R"({"code":"internal","message":"命令执行异常：unknown exception","retryable":false})");
  // The row marked in_background gets the workspace task prefix even though run_command runs it on
  // this thread.
  EXPECT_EQ(answer_text("background_throws"),
            R"({"code":"internal","message":"工作区连接任务异常：boom","retryable":false})");
}

TEST(DispatcherTest, ResultsAreAlwaysValidJson) {
  EXPECT_EQ(answer_text("bad_text"), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(answer_text("unordered"), R"({"a":1,"b":2})");
  EXPECT_EQ(answer_text("nothing"), "null");
  EXPECT_EQ(answer_text("finder_works", R"({"path":"/x"})"), "null");
  EXPECT_EQ(answer_text("finder_fails", R"({"path":"/x"})"), R"("无法打开：/x")");
  // A detail quoting bad bytes from the call.
  json::Object arguments;
  // 0xc3 opens a two-byte UTF-8 sequence, but "(" is not a continuation byte, so the quoted detail
  // must hold U+FFFD followed by "(".
  arguments.push_back({"id", json::Value(std::string("\xc3("))});
  arguments.push_back({"payload", json::Value(json::Object{})});
  // The decode error quotes the bad string inside the rejection text, so both the escaped quotes
  // and the replacement character appear in the answer.
  EXPECT_EQ(run_command(spy_table(), "update_person", json::Value(arguments), nullptr)->json,
            "\"invalid args `id` for command `update_person`: invalid type: string "
            "\\\"\xEF\xBF\xBD(\\\", expected i64\"");
}

}  // namespace
}  // namespace quillory
