#pragma once

// Runs the program's own commands away from the window's thread. Commands run one at a
// time on one worker, in the order they arrived; opening a workspace runs on a second
// worker of its own, so that a long scan holds up neither the window nor the other
// commands, and two activations never overlap. Every answer is handed back to the
// window's thread.

#include <functional>
#include <string>

#include "dispatch/dispatcher.h"
#include "json/value.h"
#include "linux/threads/serial_worker.h"

namespace quillory {

// Puts a task on the window's thread.
using MainThreadPoster = std::function<void(std::function<void()>)>;
// The command layer: true when it took the call (see handle_invoke).
using InvokeHandler = std::function<bool(Invocation call, const BackgroundRunner& background)>;

// The dispatcher over the given table (which must outlive the handler) and application state.
InvokeHandler dispatcher_handler(const CommandTable& table, AppState* state);

class CommandRunner {
 public:
  CommandRunner(InvokeHandler handler, MainThreadPoster post_to_main)
      : handler_(std::move(handler)), post_to_main_(std::move(post_to_main)) {}

  // `respond` is called once, on the window's thread, with the answer; a name that is no
  // command is answered "Command <name> not found".
  void submit(std::string name, InvokeArguments args, std::function<void(InvokeAnswer)> respond);
  // Runs other work in the same line as the commands: the re-opening of the remembered
  // workspace at start, so that the page's first status read waits for it. False when the
  // worker cannot be started.
  bool run_in_line(std::function<void()> task) { return commands_.post(std::move(task)); }

 private:
  InvokeHandler handler_;
  MainThreadPoster post_to_main_;
  // Declared last: they are joined before the handler and the poster go away.
  SerialWorker commands_;
  SerialWorker activations_;
};

}  // namespace quillory
