/*
 * Replaces WebKit's alert and confirm with dialogs built by show_program_dialog, reached through
 * the view's script-dialog signal. The handler shows the dialog, keeps a reference on WebKit's
 * dialog and returns at once. on_answer later records the confirm result, closes WebKit's dialog
 * so the page resumes, and drops that reference.
 */
#include "linux/webview/script_dialogs.h"

#include "linux/desktop/dialog_log.h"
#include "linux/desktop/program_dialog.h"

namespace quillory {
namespace {

struct Owner {
  GtkWindow* window;
  const PageStateWatch& page;
};

void on_answer(GtkDialog* shown, gint response, gpointer data) {
  auto* asked = static_cast<WebKitScriptDialog*>(data);
  // Only OK confirms: Cancel, Escape or closing the dialog all give false.
  if (webkit_script_dialog_get_dialog_type(asked) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(asked, response == GTK_RESPONSE_OK);
  }
  gtk_widget_destroy(GTK_WIDGET(shown));
  webkit_script_dialog_close(asked);
  // Balances the reference taken when the response handler was connected.
  webkit_script_dialog_unref(asked);
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* asked, gpointer data) {
  const auto& owner = *static_cast<const Owner*>(data);
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(asked);
  // FALSE lets WebKit show its own prompt and leave-page dialogs.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const UiLanguage language = owner.page.current().language;
  const char* message = webkit_script_dialog_get_message(asked);
  GtkWidget* shown =
      type == WEBKIT_SCRIPT_DIALOG_ALERT
          ? show_program_dialog(owner.window, language, DialogContent{GTK_MESSAGE_INFO, message},
                                {{WindowText::Ok, GTK_RESPONSE_OK}}, GTK_RESPONSE_OK)
          : show_program_dialog(owner.window, language, DialogContent{GTK_MESSAGE_QUESTION, message},
                                {{WindowText::Cancel, GTK_RESPONSE_CANCEL}, {WindowText::Ok, GTK_RESPONSE_OK}},
                                GTK_RESPONSE_OK);
  // Answered later: the page waits for the answer, the window does not.
  g_signal_connect(shown, "response", G_CALLBACK(on_answer), webkit_script_dialog_ref(asked));
  return TRUE;
}

}  // namespace

void show_script_dialogs_as_programs(WebKitWebView* view, GtkWindow* window, const PageStateWatch& page,
                                     bool automation) {
  // Without this handler WebKit's own dialogs stay, and WebDriver can answer those.
  if (automation && !dialog_log_enabled()) return;
  // Lives as long as the window, which is the program's.
  auto* owner = new Owner{window, page};
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), owner);
}

}  // namespace quillory
