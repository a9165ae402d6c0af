#pragma once

// The window's close, whichever way it comes (the window manager's close, the tray's "退出",
// the session's end): with nothing unsaved in the page the program ends at once; while an
// editor holds typed text the person is asked first, in the program's own dialog, whether to
// close the program and lose the text; "继续编辑" keeps both. The end of the session is held
// back, through the session manager, for as long as there is unsaved text, with a reason that
// says so.

#include <gtk/gtk.h>

#include "linux/desktop/page_state.h"

namespace quillory {

class CloseGuard {
 public:
  // Lives as long as the program.
  CloseGuard(GtkApplication* app, GtkWindow* window, PageStateWatch& page);
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

  // The tray's "退出".
  void quit();

 private:
  enum class Then { DestroyWindow, QuitApplication };

  static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer self);
  static void on_answer(GtkDialog* dialog, gint response, gpointer self);
  void ask(Then then);
  void hold_session_end(const PageState& state);

  GtkApplication* app_;
  GtkWindow* window_;
  PageStateWatch& page_;
  GtkWidget* question_ = nullptr;  // at most one question at a time
  Then then_ = Then::DestroyWindow;
  guint session_hold_ = 0;
};

}  // namespace quillory
