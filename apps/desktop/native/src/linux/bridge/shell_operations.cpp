/*
 * Answers the page's shell operations by name. run first hands updater names to the updater host
 * when one is set, then matches the remaining names in turn. It calls respond directly for quick
 * GTK queries, or passes it on to the file picker and the address launcher, which answer later.
 * The argument helpers read optional keys from the argument object and turn wrong types into
 * refusal texts. Restart spawns a new copy of the program and asks the application to quit only
 * after the spawn succeeded.
 */
#include "linux/bridge/shell_operations.h"

#include <gdk/gdk.h>

#include <memory>
#include <optional>

#include "base/result.h"
#include "dispatch/argument_errors.h"
#include "json/writer.h"
#include "linux/desktop/app_identity.h"
#include "linux/bridge/command_access.h"
#include "linux/desktop/folder_picker.h"
#include "linux/webview/opener_scope.h"
#include "linux/bridge/updater_host.h"

namespace quillory {
namespace {

// Compact JSON, which the envelope later splices in unparsed.
InvokeAnswer value_answer(const json::Value& value) {
  return InvokeAnswer::resolved(json::to_compact(value));
}

// The literal JSON null, the answer of operations that return nothing.
InvokeAnswer null_answer() { return InvokeAnswer::resolved("null"); }

// A text argument: absent or null gives none; any other type is an error.
Result<std::optional<std::string>, std::string> text_arg(const json::Value& args,
                                                         std::string_view key,
                                                         std::string_view command) {
  // A non-object argument value is treated like a missing key, so args of [] or 5 give none rather
  // than an error.
  const json::Value* value = args.is_object() ? args.find(key) : nullptr;
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return argument_error_text(key, command, "expected a string");
  return std::optional<std::string>(value->as_string());
}

// Same rules as text_arg for booleans: absent or null gives the fallback, so {"multiple":null}
// yields false here, while the string "true" is an error and is not coerced.
Result<bool, std::string> flag_arg(const json::Value& args, std::string_view key,
                                   std::string_view command, bool fallback) {
  const json::Value* value = args.is_object() ? args.find(key) : nullptr;
  if (value == nullptr || value->is_null()) return fallback;
  if (!value->is_bool()) return argument_error_text(key, command, "expected a boolean");
  return value->as_bool();
}

json::Value size_value(int width, int height) {
  json::Object size;
  size.push_back({"width", json::Value::integer(width)});
  size.push_back({"height", json::Value::integer(height)});
  return json::Value(std::move(size));
}

// Completion of the async launch. It takes back ownership of the heap respond function that
// open_url passed as user data, so that function is deleted when this returns.
void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void(InvokeAnswer)>> respond(
      static_cast<std::function<void(InvokeAnswer)>*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) {
    (*respond)(null_answer());
    return;
  }
  (*respond)(InvokeAnswer::rejected_text(error->message));
  g_error_free(error);
}

}  // namespace

void ShellOperations::run(const std::string& name, const json::Value& args,
                     std::function<void(InvokeAnswer)> respond) {
  // Updater names are checked first; without an updater host they fall through to the not-found
  // answer at the end.
  if (options_.updater != nullptr && UpdaterHost::handles(name)) {
    return options_.updater->run(name, args, std::move(respond));
  }
  if (name == "app:name") return respond(value_answer(json::Value(kProductName)));
  if (name == "app:version") return respond(value_answer(json::Value(kAppVersion)));
  if (name == "app:identifier") return respond(value_answer(json::Value(kAppIdentifier)));
  if (name == "dialog:open") return pick(args, std::move(respond));
  if (name == "opener:open_url") return open_url(args, std::move(respond));
  if (name == "process:restart") return respond(restart());
  if (name == "window:title") {
    // GTK may give null for a window without a title; that is answered as an empty string.
    const char* title = gtk_window_get_title(window_);
    return respond(value_answer(json::Value(title != nullptr ? title : "")));
  }
  if (name == "window:set_title") {
    // The helpers get the bare command part, which is how their error texts name it.
    auto title = text_arg(args, "title", "set_title");
    if (!title.ok()) return respond(InvokeAnswer::rejected_text(title.error()));
    // Absent and null both count as missing here, because text_arg maps both to none.
    if (!title->has_value()) {
      return respond(InvokeAnswer::rejected_text(
          argument_error_text("title", "set_title", missing_key_detail("set_title", "title"))));
    }
    gtk_window_set_title(window_, title->value().c_str());
    return respond(null_answer());
  }
  if (name == "window:is_maximized") return respond(value_answer(json::Value(gtk_window_is_maximized(window_) != FALSE)));
  if (name == "window:toggle_maximize") {
    if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
    else gtk_window_maximize(window_);
    return respond(null_answer());
  }
  if (name == "window:is_minimized") {
    // The GdkWindow exists only once the widget is realised; until then the window counts as not
    // minimised.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    const bool iconified = gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
    return respond(value_answer(json::Value(iconified)));
  }
  if (name == "window:is_visible") return respond(value_answer(json::Value(gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE)));
  if (name == "window:is_focused") return respond(value_answer(json::Value(gtk_window_is_active(window_) != FALSE)));
  if (name == "window:is_resizable") return respond(value_answer(json::Value(gtk_window_get_resizable(window_) != FALSE)));
  if (name == "window:is_decorated") return respond(value_answer(json::Value(gtk_window_get_decorated(window_) != FALSE)));
  if (name == "window:scale_factor") return respond(value_answer(json::Value::integer(gtk_widget_get_scale_factor(GTK_WIDGET(window_)))));
  if (name == "window:inner_size") {
    // The reported size is multiplied by the scale factor, so 800x600 at scale 2 answers width
    // 1600 and height 1200.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    int width = 0, height = 0;
    gtk_window_get_size(window_, &width, &height);
    return respond(value_answer(size_value(width * scale, height * scale)));
  }
  // Every name not matched above, including granted ones this shell does not provide, gets the
  // not-found text.
  respond(InvokeAnswer::rejected_text(not_found_text(name)));
}

void ShellOperations::pick(const json::Value& args, std::function<void(InvokeAnswer)> respond) {
  // All four arguments are read first, then the loop reports the first failure in this order:
  // directory, multiple, title, defaultPath.
  auto directory = flag_arg(args, "directory", "open", false);
  auto multiple = flag_arg(args, "multiple", "open", false);
  auto title = text_arg(args, "title", "open");
  auto default_path = text_arg(args, "defaultPath", "open");
  for (const std::string* failure :
       {directory.ok() ? nullptr : &directory.error(), multiple.ok() ? nullptr : &multiple.error(),
        title.ok() ? nullptr : &title.error(), default_path.ok() ? nullptr : &default_path.error()}) {
    if (failure != nullptr) return respond(InvokeAnswer::rejected_text(*failure));
  }
  const bool many = multiple.value();
  // The callback captures only respond and the multiple flag. When the picker gives no choice, it
  // answers null.
  auto answer = [respond = std::move(respond), many](std::optional<std::vector<std::string>> chosen) {
    if (!chosen) return respond(null_answer());
    // In single mode only the first chosen path is sent, as a string; in multiple mode every path
    // goes into an array.
    if (!many) return respond(value_answer(json::Value(chosen->front())));
    json::Array paths;
    for (auto& path : *chosen) paths.emplace_back(std::move(path));
    respond(value_answer(json::Value(std::move(paths))));
  };
  // A test-driven pick skips the dialog and ignores the other arguments, answering the scripted
  // path as a string, or as a one-element array when multiple is true.
  if (!options_.scripted_pick.empty()) {
    return answer(std::vector<std::string>{options_.scripted_pick});
  }
  PickRequest request;
  request.directory = directory.value();
  request.multiple = many;
  // The loop above already returned on any failed argument, so these results hold values here; an
  // absent text becomes an empty string.
  request.title = title->value_or("");
  request.default_path = default_path->value_or("");
  // Without a page watch the request keeps its default language.
  if (options_.page != nullptr) request.language = options_.page->current().language;
  pick_paths(window_, request, std::move(answer));
}

void ShellOperations::open_url(const json::Value& args, std::function<void(InvokeAnswer)> respond) {
  auto url = text_arg(args, "url", "open_url");
  if (!url.ok()) return respond(InvokeAnswer::rejected_text(url.error()));
  if (!url->has_value()) {
    return respond(InvokeAnswer::rejected_text(
        argument_error_text("url", "open_url", missing_key_detail("open_url", "url"))));
  }
  const std::string& target = url->value();
  // The address must pass the opener scope before any launch; a refusal names the target.
  if (!opener_allows(target)) return respond(InvokeAnswer::rejected_text(opener_refusal_text(target)));
  // respond is moved to the heap because the C callback carries only a pointer; on_launched takes
  // ownership of it and deletes it.
  g_app_info_launch_default_for_uri_async(target.c_str(), nullptr, nullptr, on_launched,
                                          new std::function<void(InvokeAnswer)>(std::move(respond)));
}

InvokeAnswer ShellOperations::restart() {
  // A configured program path takes precedence over reading /proc/self/exe; either way the string
  // is owned here and is released with g_free.
  gchar* executable = options_.executable.empty() ? g_file_read_link("/proc/self/exe", nullptr)
                                                  : g_strdup(options_.executable.c_str());
  // Reading the link can fail and give null; the restart is then refused with a fixed text.
  if (executable == nullptr) return InvokeAnswer::rejected_text("无法确定程序路径");
  std::vector<gchar*> argv;
  argv.push_back(executable);
  // Entry 0 of the saved command line is skipped because the resolved program path takes its
  // place: {"prog","--x"} with executable "/opt/q" runs /opt/q --x.
  for (size_t i = 1; i < options_.arguments.size(); ++i) {
    argv.push_back(const_cast<gchar*>(options_.arguments[i].c_str()));
  }
  // g_spawn_async needs a null-terminated argv.
  argv.push_back(nullptr);
  GError* error = nullptr;
  const bool spawned = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr,
                                     nullptr, nullptr, &error);
  g_free(executable);
  if (!spawned) {
    InvokeAnswer failure = InvokeAnswer::rejected_text(error->message);
    g_error_free(error);
    return failure;
  }
  // Quitting happens only after the new process has started, so a failed spawn leaves the running
  // program in place.
  g_application_quit(G_APPLICATION(app_));
  return null_answer();
}

}  // namespace quillory
