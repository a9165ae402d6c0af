#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "dispatch/unbuilt.h"
#include "json/reader.h"
#include "state/app_state.h"

namespace quillory {
namespace {

// --- Spies: bodies with the real rows' parameter types that count their calls ---------------

int g_body_calls = 0;
std::string g_last_call;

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

const CommandTable& spy_table() {
  static const CommandTable table({
      command<&Spy<>::run>("get_graph"),
      command<&Spy<Record<"TagQuery">>::run>("list_tags", {"query"}),
      command<&Spy<OptionalInt, OptionalInt>::run>("get_heatmap", {"days", "personId"}),
      command<&Spy<std::optional<Record<"PersonQuery">>>::run>("list_persons", {"query"}),
      command<&Spy<Id, Record<"PersonPayload">>::run>("update_person", {"id", "payload"}),
      command<&Spy<std::string, Id>::run>("get_ego_graph", {"nodeId", "depth"}),
      command<&Spy<Id, std::optional<Record<"ArchiveApplyPayload">>>::run>(
          "apply_archive_to_person", {"id", "payload"}),
      command<&Spy<Id>::run>("list_person_relationships", {"personId"}),
  });
  return table;
}

json::Value parse(const std::string& text) { return json::parse_json_value(text).value(); }

// --- Argument errors ---------------------------------------------------------------------

struct ArgumentCase {
  const char* command;
  InvokeArguments arguments;
  // The rejection text; empty when the body is to run.
  std::string error;
};

std::string invalid(const char* key, const char* command, const std::string& detail) {
  return std::string("invalid args `") + key + "` for command `" + command + "`: " + detail;
}
std::string missing(const char* key, const char* command) {
  return invalid(key, command, std::string("command ") + command + " missing required key " + key);
}
std::string bytes(const char* key, const char* command) {
  return invalid(key, command,
                 std::string("command ") + command + " expected a value for key " + key +
                     " but the IPC call used a bytes payload");
}

std::vector<ArgumentCase> argument_cases() {
  const char* up = "update_person";
  return {
      {up, parse("{}"), missing("id", up)},
      {up, parse(R"({"payload":{}})"), missing("id", up)},
      {up, parse(R"({"id":1})"), missing("payload", up)},
      {up, parse(R"({"Id":1,"payload":{}})"), missing("id", up)},
      {up, parse(R"({"id":null,"payload":{}})"), invalid("id", up, "invalid type: null, expected i64")},
      {up, parse(R"({"id":1,"payload":null})"),
       invalid("payload", up, "invalid type: null, expected struct PersonPayload")},
      {up, parse(R"({"id":1,"payload":"x"})"),
       invalid("payload", up, R"(invalid type: string "x", expected struct PersonPayload)")},
      {up, parse(R"({"id":12.0,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":1e3,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":"12","payload":{}})"),
       invalid("id", up, R"(invalid type: string "12", expected i64)")},
      {up, parse(R"({"id":9223372036854775808,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":-9223372036854775809,"payload":{}})"), invalid("id", up, "invalid number")},
      {up, parse(R"({"id":true,"payload":{}})"),
       invalid("id", up, "invalid type: boolean `true`, expected i64")},
      // The id fails first, so the bad payload is never looked at.
      {up, parse(R"({"id":"x","payload":7})"),
       invalid("id", up, R"(invalid type: string "x", expected i64)")},
      {up, parse("[1,{}]"), missing("id", up)},
      {up, parse("null"), missing("id", up)},
      {up, parse(R"("id")"), missing("id", up)},
      {up, RawBytes{"\x01\x02"}, bytes("id", up)},
      {up, parse(R"({"id":9223372036854775807,"payload":{"name":"x"}})"), ""},
      {up, parse(R"({"id":-9223372036854775808,"payload":{"name":"x"},"extra":1})"), ""},
      {"get_heatmap", parse(R"({"person_id":5})"), ""},
      {"get_heatmap", parse(R"({"days":null,"personId":2})"), ""},
      {"get_heatmap", parse(R"({"days":1.5})"), invalid("days", "get_heatmap", "invalid number")},
      {"get_heatmap", RawBytes{""}, bytes("days", "get_heatmap")},
      {"list_person_relationships", parse(R"({"person_id":5})"),
       missing("personId", "list_person_relationships")},
      {"list_persons", parse("{}"), ""},
      {"list_persons", parse(R"({"query":null})"), ""},
      {"list_persons", RawBytes{"{}"}, bytes("query", "list_persons")},
      {"list_tags", parse("{}"), missing("query", "list_tags")},
      {"list_tags", parse(R"({"query":5})"),
       invalid("query", "list_tags", "invalid type: number, expected struct TagQuery")},
      {"get_ego_graph", parse(R"({"depth":1})"), missing("nodeId", "get_ego_graph")},
      {"get_ego_graph", parse(R"({"nodeId":5,"depth":1})"),
       invalid("nodeId", "get_ego_graph", "invalid type: number, expected a string")},
      {"get_ego_graph", parse(R"({"nodeId":"p-1"})"), missing("depth", "get_ego_graph")},
      {"apply_archive_to_person", parse(R"({"id":1})"), ""},
      {"apply_archive_to_person", parse(R"({"id":1,"payload":null})"), ""},
      {"get_graph", parse(R"({"anything":[1]})"), ""},
      {"get_graph", RawBytes{"\xff"}, ""},
  };
}

TEST(DispatcherTest, ArgumentErrorsAreRejectedBeforeTheBodyRuns) {
  AppState state;
  for (const ArgumentCase& c : argument_cases()) {
    SCOPED_TRACE(std::string(c.command) + " -> " + c.error);
    g_body_calls = 0;
    std::optional<InvokeAnswer> answer = run_command(spy_table(), c.command, c.arguments, &state);
    ASSERT_TRUE(answer.has_value());
    if (c.error.empty()) {
      EXPECT_EQ(g_body_calls, 1);
      EXPECT_EQ(*answer, InvokeAnswer::resolved("null"));
    } else {
      EXPECT_EQ(g_body_calls, 0);
      EXPECT_EQ(*answer, InvokeAnswer::rejected(json::Value(c.error)));
    }
  }
}

TEST(DispatcherTest, TheRealRowsGiveTheSameArgumentErrors) {
  AppState state;
  for (const ArgumentCase& c : argument_cases()) {
    SCOPED_TRACE(std::string(c.command) + " -> " + c.error);
    std::optional<InvokeAnswer> answer = run_command(c.command, c.arguments, &state);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->is_resolved());
    if (c.error.empty()) {
      // The body ran: a feature still to be built answers "unsupported", a built one the
      // missing workspace.
      EXPECT_TRUE(answer->json.starts_with(R"({"code":"unsupported","m)") ||
                  answer->json.starts_with(R"({"code":"workspace_unavailable","m)"))
          << answer->json;
    } else {
      EXPECT_EQ(*answer, InvokeAnswer::rejected(json::Value(c.error)));
    }
  }
}

TEST(DispatcherTest, DecodedValuesReachTheBody) {
  AppState state;
  ASSERT_TRUE(run_command(spy_table(), "update_person",
                          parse(R"({"payload":{},"id":-9223372036854775808})"), &state));
  EXPECT_EQ(g_last_call, "-9223372036854775808;record;");
  ASSERT_TRUE(run_command(spy_table(), "get_heatmap", parse(R"({"personId":7})"), &state));
  EXPECT_EQ(g_last_call, "none;7;");
  ASSERT_TRUE(run_command(spy_table(), "get_ego_graph", parse(R"({"nodeId":"n","depth":2})"), &state));
  EXPECT_EQ(g_last_call, "n;2;");
}

TEST(DispatcherTest, UnknownNamesAreNotCommands) {
  AppState state;
  const std::string too_long(26, 'a');
  for (const std::string& name :
       {std::string("GET_GRAPH"), std::string("get_graph "), std::string(""), std::string("get_grap"),
        std::string("Get_graph"), too_long, std::string("get_graph\0", 10)}) {
    EXPECT_EQ(run_command(name, parse("{}"), &state), std::nullopt) << name;
  }
  EXPECT_EQ(command_not_found("get_graph ").json, R"("Command get_graph  not found")");
  // Invalid UTF-8 in the name still gives valid JSON.
  EXPECT_EQ(command_not_found("a\xff").json, "\"Command a\xEF\xBF\xBD not found\"");
}

TEST(DispatcherTest, MissingStateIsRejectedAfterTheArguments) {
  g_body_calls = 0;
  EXPECT_EQ(run_command(spy_table(), "update_person", parse("{}"), nullptr),
            InvokeAnswer::rejected(json::Value(missing("id", "update_person"))));
  EXPECT_EQ(run_command(spy_table(), "update_person", parse(R"({"id":1,"payload":{}})"), nullptr),
            InvokeAnswer::rejected(
                json::Value("application state for field `state` of command `update_person` is not registered")));
  EXPECT_EQ(g_body_calls, 0);
  // Commands without the state do not need it.
  EXPECT_EQ(run_command("read_macos_contacts", parse("{}"), nullptr)->json,
            "\"当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。\"");
}

TEST(DispatcherTest, FixedAndTextFailures) {
  AppState state;
  for (const InvokeArguments& arguments :
       {InvokeArguments(parse("{}")), InvokeArguments(parse(R"({"x":1})")),
        InvokeArguments(RawBytes{"abc"})}) {
    EXPECT_EQ(run_command("read_macos_contacts", arguments, &state),
              InvokeAnswer::rejected_text("当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。"));
  }
  // Its failure is a text, not an error object.
  std::optional<InvokeAnswer> finder =
      run_command("open_workspace_in_finder", parse(R"({"path":"/tmp"})"), nullptr);
  ASSERT_TRUE(finder);
  EXPECT_EQ(finder->json.front(), '"');
  EXPECT_EQ(run_command("open_workspace_in_finder", parse("{}"), nullptr),
            InvokeAnswer::rejected_text(missing("path", "open_workspace_in_finder")));
}

// --- Answers ---------------------------------------------------------------------------

Result<json::Value> error_with_context() {
  CommandError error = CommandError::internal("组织不存在。");
  error.set_context("b", json::Value::integer(1));
  error.set_context("a", json::Value("x"));
  return error;
}
Result<json::Value> unavailable() { return CommandError::unavailable("Workspace 未连接。"); }
Result<json::Value> bad_text() { return json::Value(std::string("a\xff")); }
Result<json::Value> throws_runtime() { throw std::runtime_error("boom"); }
Result<json::Value> throws_bad_alloc() { throw std::bad_alloc(); }
Result<json::Value> throws_other() { throw 7; }
Status nothing() { return {}; }
Result<void, std::string> finder_fails(std::string path) { return "无法打开：" + path; }
Result<void, std::string> finder_works(std::string) { return {}; }
Result<json::Value> unordered() {
  json::Object object;
  object.push_back({"b", json::Value::integer(2)});
  object.push_back({"a", json::Value::integer(1)});
  return json::Value(std::move(object));
}

const CommandTable& answer_table() {
  static const CommandTable table({
      command<&error_with_context>("with_context"),
      command<&unavailable>("unavailable"),
      command<&bad_text>("bad_text"),
      command<&throws_runtime>("throws_runtime"),
      command<&throws_bad_alloc>("throws_bad_alloc"),
      command<&throws_other>("throws_other"),
      in_background(command<&throws_runtime>("background_throws")),
      command<&nothing>("nothing"),
      command<&finder_fails>("finder_fails", {"path"}),
      command<&finder_works>("finder_works", {"path"}),
      command<&unordered>("unordered"),
  });
  return table;
}

std::string answer_text(const char* name, const char* arguments = "{}") {
  std::optional<InvokeAnswer> answer = run_command(answer_table(), name, parse(arguments), nullptr);
  return answer ? answer->json : "<none>";
}

TEST(DispatcherTest, ErrorObjectsAreByteExact) {
  EXPECT_EQ(answer_text("with_context"),
            R"({"code":"internal","context":{"a":"x","b":1},"message":"组织不存在。","retryable":false})");
  EXPECT_EQ(answer_text("unavailable"),
            R"({"code":"workspace_unavailable","message":"Workspace 未连接。","retryable":true})");
}

TEST(DispatcherTest, ThrownFailuresBecomeInternalErrors) {
  EXPECT_EQ(answer_text("throws_runtime"),
            R"({"code":"internal","message":"命令执行异常：boom","retryable":false})");
  EXPECT_EQ(answer_text("throws_bad_alloc"),
            R"({"code":"internal","message":"命令执行异常：std::bad_alloc","retryable":false})");
  EXPECT_EQ(answer_text("throws_other"),
            R"({"code":"internal","message":"命令执行异常：unknown exception","retryable":false})");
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
  arguments.push_back({"id", json::Value(std::string("\xc3("))});
  arguments.push_back({"payload", json::Value(json::Object{})});
  EXPECT_EQ(run_command(spy_table(), "update_person", json::Value(arguments), nullptr)->json,
            "\"invalid args `id` for command `update_person`: invalid type: string "
            "\\\"\xEF\xBF\xBD(\\\", expected i64\"");
}

// --- The shell's entry ----------------------------------------------------------------

TEST(HandleInvokeTest, AnswersOnceOrLeavesUnknownNamesToTheShell) {
  AppState state;
  std::vector<InvokeAnswer> answers;
  auto respond = [&](InvokeAnswer answer) { answers.push_back(std::move(answer)); };

  EXPECT_FALSE(handle_invoke(Invocation{"get_graf", parse("{}"), respond}, &state, nullptr));
  EXPECT_TRUE(answers.empty());

  EXPECT_TRUE(handle_invoke(Invocation{"get_person", parse("{}"), respond}, &state, nullptr));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], InvokeAnswer::rejected(json::Value(missing("id", "get_person"))));
}

TEST(HandleInvokeTest, OpenWorkspaceIsAnsweredByItsTask) {
  AppState state;
  std::vector<InvokeAnswer> answers;
  std::vector<std::function<void()>> tasks;
  auto respond = [&](InvokeAnswer answer) { answers.push_back(std::move(answer)); };
  BackgroundRunner worker = [&](std::function<void()> task) { tasks.push_back(std::move(task)); };

  EXPECT_TRUE(handle_invoke(Invocation{"open_workspace", parse("{}"), respond}, &state, worker));
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(tasks.size(), 1u);
  tasks[0]();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], InvokeAnswer::rejected(json::Value(missing("path", "open_workspace"))));

  // Other commands never go to the worker.
  EXPECT_TRUE(handle_invoke(Invocation{"get_graph", parse("{}"), respond}, &state, worker));
  EXPECT_EQ(tasks.size(), 1u);
  EXPECT_EQ(answers.size(), 2u);

  // A worker that cannot take the task: the call is still answered.
  BackgroundRunner full = [](std::function<void()>) { throw std::runtime_error("queue full"); };
  EXPECT_TRUE(handle_invoke(Invocation{"open_workspace", parse(R"({"path":"/w"})"), respond}, &state, full));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].json,
            R"({"code":"internal","message":"工作区连接任务异常：queue full","retryable":false})");
}

TEST(HandleInvokeTest, AResponderThatThrowsDoesNotEscape) {
  AppState state;
  auto respond = [](InvokeAnswer) { throw std::runtime_error("closed"); };
  EXPECT_TRUE(handle_invoke(Invocation{"get_graph", parse("{}"), respond}, &state, nullptr));
}

}  // namespace
}  // namespace quillory
