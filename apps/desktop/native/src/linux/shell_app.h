#pragma once

// The program's run: the application state, the command runner, the window "main" with
// its page, and the setup step, then the GTK main loop until the window closes or the
// tray's "退出" is chosen. Every start is its own process; nothing limits the program to
// one instance.

namespace quillory {

class CommandTable;

// Never returns: ends the process with 0 on a normal end, 101 when start-up fails. The page's
// calls are answered from `commands`.
[[noreturn]] void run_shell(int argc, char** argv, const CommandTable& commands);

}  // namespace quillory
