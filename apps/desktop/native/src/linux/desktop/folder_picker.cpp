#include "linux/desktop/folder_picker.h"

namespace quillory {
namespace {

struct PickState {
  PickDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* state = static_cast<PickState*>(data);
  std::optional<std::vector<std::string>> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* it = files; it != nullptr; it = it->next) {
      paths.emplace_back(static_cast<char*>(it->data));
    }
    g_slist_free_full(files, g_free);
    if (!paths.empty()) chosen = std::move(paths);
  }
  PickDone done = std::move(state->done);
  delete state;
  g_object_unref(dialog);
  done(std::move(chosen));
}

}  // namespace

void pick_paths(GtkWindow* parent, const PickRequest& request, PickDone done) {
  const char* title = !request.title.empty() ? request.title.c_str()
                      : request.directory    ? window_text(WindowText::ChooseFolder, request.language)
                                             : window_text(WindowText::ChooseFile, request.language);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title, parent,
      request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      window_text(WindowText::Choose, request.language), window_text(WindowText::Cancel, request.language));
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), request.multiple);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  if (!request.default_path.empty()) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), request.default_path.c_str());
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new PickState{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace quillory
