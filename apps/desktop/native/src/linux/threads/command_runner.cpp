/*
 * Carries the page's commands to worker threads. Each submitted call becomes a task on the command
 * queue, handlers may start further work on the activation queue, and every answer is posted back
 * through the main-thread poster. When the queue refuses a task, the caller still gets a rejection
 * on the main thread.
 */
#include "linux/threads/command_runner.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "base/command_error.h"

namespace quillory {

InvokeHandler dispatcher_handler(const CommandTable& table, AppState* state) {
  // The table is captured by reference, so it must outlive the returned handler.
  return [&table, state](Invocation call, const BackgroundRunner& background) {
    return handle_invoke(table, std::move(call), state, background);
  };
}

void CommandRunner::submit(std::string name, InvokeArguments args,
                           std::function<void(InvokeAnswer)> respond) {
  // Shared so that all copies of the answering function refer to one callable; each answer is
  // moved into a task posted to the main thread.
  auto shared_respond = std::make_shared<std::function<void(InvokeAnswer)>>(std::move(respond));
  std::function<void(InvokeAnswer)> answer_on_main = [post = post_to_main_,
                                                      shared_respond](InvokeAnswer answer) {
    post([shared_respond, answer = std::move(answer)]() mutable {
      (*shared_respond)(std::move(answer));
    });
  };
  BackgroundRunner background = [this](std::function<void()> task) {
    if (!activations_.post(std::move(task))) throw std::runtime_error("cannot start a worker thread");
  };
  auto task = [this, name, args = std::move(args), answer_on_main, background]() mutable {
    Invocation call{name, std::move(args), answer_on_main};
    // A false result from the handler means no command has this name, so the not-found answer is
    // sent here.
    if (!handler_(std::move(call), background)) answer_on_main(command_not_found(name));
  };
  if (!commands_.post(std::move(task))) {
    answer_on_main(InvokeAnswer::rejected(command_error_to_invoke_error(CommandError::internal(
        std::string(kCommandFailurePrefix) + "cannot start a worker thread"))));
  }
}

}  // namespace quillory
