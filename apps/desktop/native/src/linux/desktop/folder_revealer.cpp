#include "linux/desktop/folder_revealer.h"

#include <gio/gio.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "linux/threads/main_thread.h"

namespace quillory {
namespace {

// Longer than the bus call's own limit, so that its answer always comes first.
constexpr auto kRevealPatience = std::chrono::seconds(15);
// Each bus call gives up after 5 seconds, well inside the 15-second wait above.
constexpr int kBusTimeoutMs = 5000;

// Takes the error and frees it; `fallback` is used when there is no error or no message.
std::string take_message(GError* error, const char* fallback) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : fallback;
  g_clear_error(&error);
  return text;
}

// Runs `work` on the window's thread and waits for its answer.
Result<void, std::string> on_main_thread(
    std::function<Result<void, std::string>()> work) {
  // Shared so the posted task can still set the promise after a waiter that ran out of patience
  // has returned.
  auto answer = std::make_shared<std::promise<Result<void, std::string>>>();
  std::future<Result<void, std::string>> ready = answer->get_future();
  post_to_main_thread([answer, work = std::move(work)] {
    try {
      // An exception becomes an error result, so the future always receives a value.
      answer->set_value(work());
    } catch (...) {
      answer->set_value(std::string("the request failed"));
    }
  });
  // If the main thread does not run the task in time, the caller gets an error; the task may still
  // run later, harmlessly setting the promise.
  if (ready.wait_for(kRevealPatience) != std::future_status::ready) {
    return std::string("the desktop did not answer");
  }
  return ready.get();
}

Result<void, std::string> show_folders_on_bus(const std::string& uri) {
  return on_main_thread([uri]() -> Result<void, std::string> {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) return take_message(error, "no session bus");
    // A null-terminated array, as the "^as" format needs for the list of folder addresses.
    const gchar* uris[] = {uri.c_str(), nullptr};
    // The second argument, a startup id, is sent empty.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowFolders", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
    // The connection reference is dropped before the reply is checked, so it is released on both
    // paths.
    g_object_unref(bus);
    if (reply == nullptr) return take_message(error, "no file manager answered");
    g_variant_unref(reply);
    return {};
  });
}

Result<void, std::string> launch_default_handler(const std::string& uri) {
  return on_main_thread([uri]() -> Result<void, std::string> {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
      return take_message(error, "no application opens folders");
    }
    return {};
  });
}

class DesktopFolderRevealer final : public FolderRevealer {
 public:
  explicit DesktopFolderRevealer(RevealRoutes routes) : routes_(std::move(routes)) {}

  Result<void, std::string> reveal(const std::string& folder) override {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &error);
    if (uri == nullptr) return take_message(error, "invalid folder path");
    std::string text(uri);
    g_free(uri);
    return reveal_through(routes_, text);
  }

 private:
  RevealRoutes routes_;
};

}  // namespace

Result<void, std::string> reveal_through(const RevealRoutes& routes, const std::string& uri) {
  Result<void, std::string> shown = routes.show_folders(uri);
  // Once the file manager has answered, the default handler is not tried.
  if (shown.ok()) return {};
  // No file manager answers on the bus: let the desktop open the folder instead.
  Result<void, std::string> opened = routes.open_with_default_handler(uri);
  if (opened.ok()) return {};
  // Both reasons in route order, joined by "; ".
  return shown.error() + "; " + opened.error();
}

RevealRoutes desktop_reveal_routes() {
  // The two functions are wrapped into the struct's std::function members.
  return RevealRoutes{show_folders_on_bus, launch_default_handler};
}

std::shared_ptr<FolderRevealer> make_desktop_folder_revealer(RevealRoutes routes) {
  return std::make_shared<DesktopFolderRevealer>(std::move(routes));
}

}  // namespace quillory
