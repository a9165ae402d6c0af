// The program's rows through the dispatcher: the same argument errors as the dispatcher's
// own spy rows give, names that are no command, the fixed and text failures, and the shell's
// entry with its background task.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "dispatch/dispatcher.h"
#include "dispatch/dispatcher_test_support.h"
#include "state/app_state.h"

namespace quillory {
namespace {

using namespace dispatcher_test;

// Each argument case comes from the dispatcher's test support. Here the same inputs go through the
// real rows and must be rejected with exactly the expected message. A case with no expected error
// must instead get past argument checking into the body.
TEST(DispatcherTest, TheRealRowsGiveTheSameArgumentErrors) {
  // A default AppState has no workspace connected. That is why a built body that runs answers
  // "workspace_unavailable".
  AppState state;
  for (const ArgumentCase& c : argument_cases()) {
    SCOPED_TRACE(std::string(c.command) + " -> " + c.error);
    std::optional<InvokeAnswer> answer =
        run_command(command_table(), c.command, c.arguments, &state);
    ASSERT_TRUE(answer.has_value());
    // Every case ends rejected: either by argument checking, or by a body that lacks a workspace
    // or is not yet supported.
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

TEST(DispatcherTest, UnknownNamesAreNotCommands) {
  AppState state;
  // 26 bytes, one past kLongestCommandName, so its length alone rules it out.
  const std::string too_long(26, 'a');
  // The other names each fail differently: changed case, a trailing space, empty, "get_grap" at 8
  // bytes below the shortest length, and "get_graph" followed by an embedded NUL. That last one is
  // built with an explicit length of 10 so the NUL is kept.
  for (const std::string& name :
       {std::string("GET_GRAPH"), std::string("get_graph "), std::string(""), std::string("get_grap"),
        std::string("Get_graph"), too_long, std::string("get_graph\0", 10)}) {
    // run_command gives no answer at all for a name outside the table, which leaves the reply to
    // the caller. It never turns an unknown name into a rejection itself.
    EXPECT_EQ(run_command(command_table(), name, parse("{}"), &state), std::nullopt) << name;
  }
  // command_not_found splices the name in as it is. The trailing space therefore gives two spaces
  // before "not".
  EXPECT_EQ(command_not_found("get_graph ").json, R"("Command get_graph  not found")");
  // Invalid UTF-8 in the name still gives valid JSON.
  EXPECT_EQ(command_not_found("a\xff").json, "\"Command a\xEF\xBF\xBD not found\"");
}

// read_macos_contacts is a row without state, so a null state pointer is accepted and the body
// still answers with its fixed message.
TEST(DispatcherTest, CommandsWithoutTheStateDoNotNeedIt) {
  EXPECT_EQ(run_command(command_table(), "read_macos_contacts", parse("{}"), nullptr)->json,
            "\"当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。\"");
}

TEST(DispatcherTest, FixedAndTextFailures) {
  AppState state;
  // The three forms are an empty object, an object with an unknown key, and raw bytes. They all
  // get the same text rejection, so for these inputs the answer does not depend on the arguments.
  for (const InvokeArguments& arguments :
       {InvokeArguments(parse("{}")), InvokeArguments(parse(R"({"x":1})")),
        InvokeArguments(RawBytes{"abc"})}) {
    EXPECT_EQ(run_command(command_table(), "read_macos_contacts", arguments, &state),
              InvokeAnswer::rejected_text("当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。"));
  }
  // Its failure is a text, not an error object.
  std::optional<InvokeAnswer> finder =
      run_command(command_table(), "open_workspace_in_finder", parse(R"({"path":"/tmp"})"),
                  nullptr);
  ASSERT_TRUE(finder);
  // With a path, the answer starts with a quote: it is a JSON string, not an error object.
  EXPECT_EQ(finder->json.front(), '"');
  // A missing path comes back as rejected_text, not as rejected(json::Value(...)) as for
  // get_person. This matches this command's text-only failures.
  EXPECT_EQ(run_command(command_table(), "open_workspace_in_finder", parse("{}"), nullptr),
            InvokeAnswer::rejected_text(missing("path", "open_workspace_in_finder")));
}

// --- The shell's entry ----------------------------------------------------------------

TEST(HandleInvokeTest, AnswersOnceOrLeavesUnknownNamesToTheShell) {
  AppState state;
  std::vector<InvokeAnswer> answers;
  auto respond = [&](InvokeAnswer answer) { answers.push_back(std::move(answer)); };

  // An unknown name makes handle_invoke return false without ever calling respond, so the shell
  // can answer it.
  EXPECT_FALSE(handle_invoke(command_table(), Invocation{"get_graf", parse("{}"), respond},
                             &state, nullptr));
  EXPECT_TRUE(answers.empty());

  // A known name returns true and responds exactly once, here with the missing "id" rejection from
  // argument checking.
  EXPECT_TRUE(handle_invoke(command_table(), Invocation{"get_person", parse("{}"), respond},
                            &state, nullptr));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], InvokeAnswer::rejected(json::Value(missing("id", "get_person"))));
}

// open_workspace is the one "task" row. handle_invoke hands its work to the BackgroundRunner, and
// the answer comes from inside that task.
TEST(HandleInvokeTest, OpenWorkspaceIsAnsweredByItsTask) {
  AppState state;
  std::vector<InvokeAnswer> answers;
  std::vector<std::function<void()>> tasks;
  auto respond = [&](InvokeAnswer answer) { answers.push_back(std::move(answer)); };
  BackgroundRunner worker = [&](std::function<void()> task) { tasks.push_back(std::move(task)); };

  EXPECT_TRUE(handle_invoke(command_table(), Invocation{"open_workspace", parse("{}"), respond},
                            &state, worker));
  // Nothing is answered on return; the answer waits in the queued task.
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(tasks.size(), 1u);
  // Running the task by hand produces the answer. With "{}" it is the missing "path" rejection, so
  // even argument checking happens inside the task.
  tasks[0]();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], InvokeAnswer::rejected(json::Value(missing("path", "open_workspace"))));

  // Other commands never go to the worker.
  EXPECT_TRUE(handle_invoke(command_table(), Invocation{"get_graph", parse("{}"), respond},
                            &state, worker));
  // get_graph is answered straight away: the task count stays at 1 and the answers grow to 2.
  EXPECT_EQ(tasks.size(), 1u);
  EXPECT_EQ(answers.size(), 2u);

  // A worker that cannot take the task: the call is still answered.
  BackgroundRunner full = [](std::function<void()>) { throw std::runtime_error("queue full"); };
  // When the runner throws, handle_invoke catches the exception and answers with an internal,
  // non-retryable error that carries the exception's message.
  EXPECT_TRUE(handle_invoke(command_table(),
                            Invocation{"open_workspace", parse(R"({"path":"/w"})"), respond},
                            &state, full));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].json,
            R"({"code":"internal","message":"工作区连接任务异常：queue full","retryable":false})");
}

TEST(HandleInvokeTest, AResponderThatThrowsDoesNotEscape) {
  AppState state;
  auto respond = [](InvokeAnswer) { throw std::runtime_error("closed"); };
  // The responder's exception is not propagated, and handle_invoke still reports the name as
  // handled.
  EXPECT_TRUE(handle_invoke(command_table(), Invocation{"get_graph", parse("{}"), respond},
                            &state, nullptr));
}

}  // namespace
}  // namespace quillory
