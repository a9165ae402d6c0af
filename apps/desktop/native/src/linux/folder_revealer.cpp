/*
 * Opens a folder in the desktop's file manager by asking it over the session bus. When there is no
 * bus or no answer, the folder's file URI goes to the default handler instead. The URI lives in a
 * heap PendingReveal that the reply callback owns and deletes.
 */
#include "linux/folder_revealer.h"

#include <gio/gio.h>

#include <string>

namespace quillory {
namespace {

void open_with_default_handler(const std::string& uri) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

struct PendingReveal {
  std::string uri;
};

// Runs when the ShowFolders call returns, fails or times out. In every case it frees pending.
void on_show_folders_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingReveal*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
  } else {
    // No file manager answers on the bus: let the desktop open the folder instead.
    g_clear_error(&error);
    open_with_default_handler(pending->uri);
  }
  delete pending;
}

class DesktopFolderRevealer final : public FolderRevealer {
 public:
  Result<void, std::string> reveal(const std::string& folder) override {
    GError* error = nullptr;
    // A path that cannot be turned into a file URI, such as a relative one, fails here and its
    // reason is returned.
    gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &error);
    if (uri == nullptr) {
      std::string detail = error != nullptr ? error->message : "invalid folder path";
      g_clear_error(&error);
      return detail;
    }
    auto* pending = new PendingReveal{uri};
    g_free(uri);

    // Without a session bus, the fallback opens at once and pending is freed here instead.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
      open_with_default_handler(pending->uri);
      delete pending;
      return {};
    }
    const gchar* uris[] = {pending->uri.c_str(), nullptr};
    // The timeout is 5000 ms. The call is asynchronous, so reveal reports success before the file
    // manager answers.
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowFolders",
                           g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                           nullptr, on_show_folders_done, pending);
    g_object_unref(bus);
    return {};
  }
};

}  // namespace

std::shared_ptr<FolderRevealer> make_desktop_folder_revealer() {
  return std::make_shared<DesktopFolderRevealer>();
}

}  // namespace quillory
