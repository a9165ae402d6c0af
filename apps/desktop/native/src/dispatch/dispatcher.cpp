/*
 * Finds a command row by name and runs it, turning every exception into a rejection so that
 * nothing leaves the noexcept entry points. run_command returns the answer directly, or nothing
 * for an unknown name. handle_invoke passes the answer to the call's responder. A background row,
 * when a runner is given, runs inside a task that owns the moved call through a shared pointer. A
 * failure's prefix depends on whether the row is a background one.
 */
#include "dispatch/dispatcher.h"

#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "base/command_error.h"

namespace quillory {
namespace {

// Short enough to live inside the string object, so it is made without allocating: the
// answer of last resort when memory ran out while a failure was being answered.
constexpr char kOutOfMemoryText[] = "\"内存不足\"";

// Rethrowing recovers the message: a std::exception gives its what() text, and anything else gives
// a fixed placeholder.
std::string exception_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

InvokeAnswer failure_answer(std::string_view prefix, std::exception_ptr failure) noexcept {
  try {
    std::string message(prefix);
    message += exception_text(std::move(failure));
    return InvokeAnswer::rejected(command_error_to_invoke_error(CommandError::internal(std::move(message))));
  } catch (...) {
    return InvokeAnswer{InvokeAnswer::Kind::Rejected, kOutOfMemoryText};
  }
}

InvokeAnswer run_definition(const CommandDefinition& definition, const InvokeArguments& arguments,
                            AppState* state) noexcept {
  try {
    return definition.run(definition, arguments, state);
  } catch (...) {
    return failure_answer(definition.background ? kWorkspaceTaskFailurePrefix : kCommandFailurePrefix,
                          std::current_exception());
  }
}

void deliver(const std::function<void(InvokeAnswer)>& respond, InvokeAnswer answer) noexcept {
  try {
    if (respond) respond(std::move(answer));
  } catch (...) {
    // The shell's responder failed; there is no one left to tell.
  }
}

}  // namespace

std::optional<InvokeAnswer> run_command(const CommandTable& table, std::string_view name,
                                        const InvokeArguments& arguments,
                                        AppState* state) noexcept {
  const CommandDefinition* definition = table.find(name);
  if (definition == nullptr) return std::nullopt;
  return run_definition(*definition, arguments, state);
}

bool handle_invoke(const CommandTable& table, Invocation call, AppState* state,
                   const BackgroundRunner& background) noexcept {
  const CommandDefinition* definition = table.find(call.name);
  if (definition == nullptr) return false;
  // The row runs inline on this thread when it is not a background row or when no runner was
  // supplied.
  if (!definition->background || !background) {
    deliver(call.respond, run_definition(*definition, call.arguments, state));
    return true;
  }
  std::shared_ptr<Invocation> task;
  try {
    task = std::make_shared<Invocation>(std::move(call));
    background([task, definition, state] {
      deliver(task->respond, run_definition(*definition, task->arguments, state));
    });
  } catch (...) {
    // If make_shared threw, call was never moved and still holds the responder; if background()
    // threw, task already holds it.
    deliver(task ? task->respond : call.respond,
            failure_answer(kWorkspaceTaskFailurePrefix, std::current_exception()));
  }
  return true;
}

}  // namespace quillory
