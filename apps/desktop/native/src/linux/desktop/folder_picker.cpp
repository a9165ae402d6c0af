#include "linux/desktop/folder_picker.h"

#include "linux/desktop/dialog_log.h"

namespace quillory {
namespace {

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  if (response == GTK_RESPONSE_ACCEPT) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* it = files; it != nullptr; it = it->next) {
      paths.emplace_back(static_cast<char*>(it->data));
    }
    g_slist_free_full(files, g_free);
    static_cast<PickAnswer*>(data)->choose(std::move(paths));
  }
  // The answer goes with the chooser.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Every chooser goes this way: after its response, closed by the window manager, or destroyed
// with the window it belongs to while it is open; each answers.
void on_destroy(GtkWidget* dialog, gpointer data) {
  auto* answer = static_cast<PickAnswer*>(data);
  // A widget may be told of its destruction more than once; the answer is given the first time.
  g_signal_handlers_disconnect_by_data(dialog, data);
  log_chooser_answer(dialog, answer->chosen());
  delete answer;
}

}  // namespace

void pick_paths(GtkWindow* parent, const PickRequest& request, PickDone done) {
  const char* title = !request.title.empty() ? request.title.c_str()
                      : request.directory    ? window_text(WindowText::ChooseFolder, request.language)
                                             : window_text(WindowText::ChooseFile, request.language);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title, parent, request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      nullptr, nullptr);
  gtk_dialog_add_button(GTK_DIALOG(dialog), window_text(WindowText::Cancel, request.language), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), window_text(WindowText::Choose, request.language), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (request.filter != nullptr) gtk_file_chooser_set_filter(chooser, request.filter);
  if (!request.default_path.empty()) gtk_file_chooser_set_current_folder(chooser, request.default_path.c_str());
  // Closed by the window manager, it answers as "取消" does.
  auto* answer = new PickAnswer(std::move(done));
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), answer);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), answer);
  log_dialog_when_shown(dialog);
  // Shown with the keyboard's focus, so that a path may be typed at once.
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace quillory
