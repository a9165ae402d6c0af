/*
 * Builds and shows a modal message dialog whose title and button labels come from window_text in
 * the given language.
 */
#include "linux/desktop/program_dialog.h"

#include "linux/desktop/dialog_log.h"

namespace quillory {

GtkWidget* show_program_dialog(GtkWindow* parent, UiLanguage language, const DialogContent& content,
                               std::initializer_list<DialogButton> buttons, GtkResponseType preferred) {
  // GTK_BUTTONS_NONE leaves only the given buttons. Passing "%s" keeps a percent sign in the text
  // from being read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), content.type,
      GTK_BUTTONS_NONE, "%s", content.text);
  // A null title falls back to the product name in the same language.
  gtk_window_set_title(GTK_WINDOW(dialog),
                       content.title != nullptr ? content.title : window_text(WindowText::ProductName, language));
  if (content.secondary != nullptr) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", content.secondary);
  }
  for (const DialogButton& button : buttons) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), window_text(button.label, language), button.response);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), preferred);
  log_dialog_when_shown(dialog);
  gtk_widget_show_all(dialog);
  return dialog;
}

}  // namespace quillory
