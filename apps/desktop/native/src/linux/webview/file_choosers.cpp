#include "linux/webview/file_choosers.h"

#include <string>
#include <vector>

#include "linux/desktop/folder_picker.h"

namespace quillory {
namespace {

struct Owner {
  GtkWindow* window;
  const PageStateWatch& page;
};

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  const auto& owner = *static_cast<const Owner*>(data);
  PickRequest pick;
  pick.directory = false;
  pick.multiple = webkit_file_chooser_request_get_select_multiple(request) != FALSE;
  pick.language = owner.page.current().language;
  pick.filter = webkit_file_chooser_request_get_mime_types_filter(request);
  // Answered later, also when the chooser goes with its window: the page waits for the
  // choice, the window does not.
  g_object_ref(request);
  pick_paths(owner.window, pick, [request](ChosenPaths chosen) {
    if (chosen) {
      std::vector<const char*> paths;
      for (const std::string& path : *chosen) paths.push_back(path.c_str());
      paths.push_back(nullptr);
      webkit_file_chooser_request_select_files(request, paths.data());
    } else {
      webkit_file_chooser_request_cancel(request);
    }
    g_object_unref(request);
  });
  return TRUE;
}

void forget_owner(gpointer owner, GClosure*) { delete static_cast<Owner*>(owner); }

}  // namespace

void choose_files_as_programs(WebKitWebView* view, GtkWindow* window, const PageStateWatch& page) {
  // Lives as long as the view.
  g_signal_connect_data(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), new Owner{window, page},
                        forget_owner, static_cast<GConnectFlags>(0));
}

}  // namespace quillory
