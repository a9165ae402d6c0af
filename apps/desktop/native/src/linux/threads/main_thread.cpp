/*
 * Hands tasks to the GLib default main context. post_to_main_thread puts each task on the heap as
 * an idle source's data; run_task calls it once and removes the source, and delete_task frees it
 * when GLib drops the source.
 */
#include "linux/threads/main_thread.h"

#include <glib.h>

namespace quillory {
namespace {

gboolean run_task(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  try {
    (*task)();
  } catch (...) {
    // Nothing may unwind into the main loop.
  }
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main_thread(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                  delete_task);
}

MainThreadPoster main_thread_poster() {
  return [](std::function<void()> task) { post_to_main_thread(std::move(task)); };
}

}  // namespace quillory
