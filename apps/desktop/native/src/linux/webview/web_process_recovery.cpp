#include "linux/webview/web_process_recovery.h"

#include <cstdio>
#include <string>

#include "linux/desktop/program_dialog.h"
#include "linux/webview/web_process_restart_rule.h"

namespace quillory {
namespace {

struct Recovery {
  GtkWindow* window = nullptr;
  const PageStateWatch& page;
  WebProcessRestarts restarts;
  // At most one question at a time: no web process runs while it waits.
  GtkWidget* question = nullptr;
};

WebProcessEndReason reason_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return WebProcessEndReason::Crashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return WebProcessEndReason::ExceededMemory;
    default:
      return WebProcessEndReason::Ended;
  }
}

// Any answer reloads, the button as much as Escape or the dialog's close: a person who
// dismisses the message wants the window back, and a blank window could only be left by
// restarting the program.
void on_question_answered(GtkDialog* dialog, gint, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(dialog), "quillory-view"));
  auto* recovery = static_cast<Recovery*>(data);
  recovery->question = nullptr;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  webkit_web_view_reload(view);
}

void ask(Recovery& recovery, WebKitWebView* view) {
  if (recovery.question != nullptr) return;
  // In the language the page was last shown in: there is no page to ask now.
  const UiLanguage language = recovery.page.current().language;
  const char* title = window_text(WindowText::PageStoppedTitle, language);
  GtkWidget* dialog = show_program_dialog(
      recovery.window, language,
      DialogContent{GTK_MESSAGE_WARNING, title, window_text(WindowText::PageStoppedTwice, language), title},
      {{WindowText::Reload, GTK_RESPONSE_ACCEPT}}, GTK_RESPONSE_ACCEPT);
  g_object_set_data(G_OBJECT(dialog), "quillory-view", view);
  g_signal_connect(dialog, "response", G_CALLBACK(on_question_answered), &recovery);
  recovery.question = dialog;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  const AfterWebProcessEnd after = recovery.restarts.on_end(WebProcessRestarts::Clock::now());
  const std::string line = web_process_end_line(reason_of(reason), after);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (after == AfterWebProcessEnd::Reload) {
    webkit_web_view_reload(view);
  } else {
    ask(recovery, view);
  }
}

}  // namespace

void recover_from_web_process_ends(WebKitWebView* view, GtkWindow* window, const PageStateWatch& page,
                                   std::chrono::seconds spacing) {
  // Lives as long as the window, which is the program's.
  auto* recovery = new Recovery{window, page, WebProcessRestarts(spacing), nullptr};
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), recovery);
}

}  // namespace quillory
