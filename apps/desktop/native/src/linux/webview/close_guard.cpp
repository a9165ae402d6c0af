#include "linux/webview/close_guard.h"

#include "linux/desktop/program_dialog.h"

namespace quillory {

CloseGuard::CloseGuard(GtkApplication* app, GtkWindow* window, PageStateWatch& page)
    : app_(app), window_(window), page_(page) {
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  page_.on_change([this](const PageState& state) { hold_session_end(state); });
}

void CloseGuard::quit() {
  if (!page_.current().unsaved) {
    g_application_quit(G_APPLICATION(app_));
    return;
  }
  gtk_window_present(window_);
  ask(Then::QuitApplication);
}

gboolean CloseGuard::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto& guard = *static_cast<CloseGuard*>(self);
  if (!guard.page_.current().unsaved) return FALSE;  // the window goes, and with it the program
  guard.ask(Then::DestroyWindow);
  return TRUE;
}

void CloseGuard::ask(Then then) {
  // A second close while the question is open asks nothing new; the strongest end wins.
  if (then == Then::QuitApplication) then_ = then;
  if (question_ != nullptr) {
    gtk_window_present(GTK_WINDOW(question_));
    return;
  }
  then_ = then;
  const UiLanguage language = page_.current().language;
  question_ = show_program_dialog(window_, language,
                                  DialogContent{GTK_MESSAGE_QUESTION, window_text(WindowText::CloseUnsavedQuestion, language)},
                                  {{WindowText::KeepEditing, GTK_RESPONSE_CANCEL},
                                   {WindowText::CloseAndDiscard, GTK_RESPONSE_ACCEPT}},
                                  GTK_RESPONSE_CANCEL);
  g_signal_connect(question_, "response", G_CALLBACK(on_answer), this);
}

void CloseGuard::on_answer(GtkDialog* dialog, gint response, gpointer self) {
  auto& guard = *static_cast<CloseGuard*>(self);
  guard.question_ = nullptr;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  // Escape and the question's own close keep the text, as "继续编辑" does.
  if (response != GTK_RESPONSE_ACCEPT) return;
  if (guard.then_ == Then::QuitApplication) {
    g_application_quit(G_APPLICATION(guard.app_));
  } else {
    gtk_widget_destroy(GTK_WIDGET(guard.window_));
  }
}

void CloseGuard::hold_session_end(const PageState& state) {
  // Held again on a change of language, so that the reason reads in the page's language.
  if (session_hold_ != 0) {
    gtk_application_uninhibit(app_, session_hold_);
    session_hold_ = 0;
  }
  if (!state.unsaved) return;
  session_hold_ = gtk_application_inhibit(app_, window_, GTK_APPLICATION_INHIBIT_LOGOUT,
                                          window_text(WindowText::UnsavedSessionReason, state.language));
}

}  // namespace quillory
