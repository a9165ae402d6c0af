#pragma once

// The one handler of the page's commands. It keeps no state between calls: each call is
// matched by name, its arguments decoded, the application state looked up, the body run
// and the result or the error written as the answer. Whatever a body or a library throws
// is answered as an internal error; nothing leaves the dispatcher.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/command_table.h"
#include "dispatch/invocation.h"

namespace quillory {

class AppState;

inline constexpr std::string_view kCommandFailurePrefix = "命令执行异常：";
inline constexpr std::string_view kWorkspaceTaskFailurePrefix = "工作区连接任务异常：";

// Runs the call to its answer on this thread; none when `name` is no command of the table
// (the shell then answers command_not_found). `state` is the registered application state,
// null when none is registered. The program passes its own table (app/command_table.h);
// tests pass the rows they exercise.
std::optional<InvokeAnswer> run_command(const CommandTable& table, std::string_view name,
                                        const InvokeArguments& arguments,
                                        AppState* state) noexcept;

// One call as the shell delivers it, with the means to answer it once.
struct Invocation {
  std::string name;
  InvokeArguments arguments;
  std::function<void(InvokeAnswer)> respond;
};

// Hands a task to the worker that runs background commands; may throw when it cannot.
using BackgroundRunner = std::function<void(std::function<void()>)>;

// True when the name is a command of the table: the call has been answered, or, for a
// background command given a runner, will be answered by the task handed to it. False for
// any other name, with nothing answered. Without a runner every command runs here.
bool handle_invoke(const CommandTable& table, Invocation call, AppState* state,
                   const BackgroundRunner& background) noexcept;

}  // namespace quillory
