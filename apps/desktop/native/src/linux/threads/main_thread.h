#pragma once

// Every GTK and WebKit call happens on the window's thread; other threads hand their work
// over through this.

#include <functional>

#include "linux/threads/command_runner.h"

namespace quillory {

// Queues the task on the default main context; safe from any thread. The task always runs
// later, never inside this call.
void post_to_main_thread(std::function<void()> task);
MainThreadPoster main_thread_poster();

}  // namespace quillory
