#include "linux/web_process_recovery.h"

#include <cstdio>
#include <string>

#include "linux/web_process_restart.h"

namespace quillory {
namespace {

constexpr const char* kQuestionTitle = "页面意外停止运行";
constexpr const char* kQuestionText = "一分钟内已停止两次。数据仓库仍然打开，重新加载即可继续。";
constexpr const char* kReloadButton = "重新加载";

struct Recovery {
  GtkWindow* window = nullptr;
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
  GtkWidget* dialog = gtk_message_dialog_new(
      recovery.window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", kQuestionTitle);
  gtk_window_set_title(GTK_WINDOW(dialog), kQuestionTitle);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", kQuestionText);
  gtk_dialog_add_button(GTK_DIALOG(dialog), kReloadButton, GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  g_object_set_data(G_OBJECT(dialog), "quillory-view", view);
  g_signal_connect(dialog, "response", G_CALLBACK(on_question_answered), &recovery);
  recovery.question = dialog;
  gtk_widget_show_all(dialog);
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

void recover_from_web_process_ends(WebKitWebView* view, GtkWindow* window,
                                   std::chrono::seconds spacing) {
  // Lives as long as the window, which is the program's.
  auto* recovery = new Recovery{window, WebProcessRestarts(spacing), nullptr};
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), recovery);
}

}  // namespace quillory
