/*
 * Builds the window and its web view. A web context gets its own data and cache folders, a sandbox
 * where the machine allows one, the program's scheme and download handling. A view gets restricted
 * settings and handlers for navigation, page close, web-process ends, script dialogs and file
 * choosers. When automation is on and not overridden by `undriven`, the context accepts a driver
 * session that is given this view. show_main_window loads the start address and presents a window
 * that create_main_window built.
 */
#include "linux/webview/main_window.h"

#include <cstdio>
#include <optional>
#include <string>

#include "linux/desktop/app_icon.h"
#include "linux/desktop/app_identity.h"
#include "linux/routes/download_folder.h"
#include "linux/webview/file_choosers.h"
#include "linux/webview/navigation_guard.h"
#include "linux/routes/scheme_handler.h"
#include "linux/webview/script_dialogs.h"
#include "linux/webview/web_process_recovery.h"
#include "linux/webview/web_process_sandbox.h"

namespace quillory {
namespace {

// The one view handed to a driver's session; it is set only when driven and otherwise stays null.
WebKitWebView* automation_view = nullptr;

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer) {
  // Every create-web-view request gets the existing view, so a driver works on the program's
  // window and not on a new one.
  return automation_view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  webkit_application_info_set_version(info, kAppVersionMajor, kAppVersionMinor, kAppVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), nullptr);
}

// The page asked to close (window.close(), or a driver closing the window): the window
// goes, and with it the program. Not inside the signal: whoever asked still answers on
// this view first.
gboolean destroy_window(gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_REMOVE;
}

void on_view_close(WebKitWebView*, gpointer window) { g_idle_add(destroy_window, window); }

// The web process decodes whatever the workspace holds (images, audio, video): it runs in
// WebKit's sandbox wherever the machine can make one. WebKit reads the setting when it starts
// its first web process, so this comes before any view loads.
void sandbox_web_processes(WebKitWebContext* context) {
  // A value means no sandbox can be made and holds the reason; none means the sandbox is enabled.
  const std::optional<std::string> unavailable = web_process_sandbox_unavailable(host_sandbox_system());
  if (!unavailable) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    return;
  }
  // The program goes on without a sandbox and writes the prefix and the reason as one flushed
  // line.
  std::fprintf(stderr, "%s%s\n", std::string(kWebProcessUnsandboxedPrefix).c_str(), unavailable->c_str());
  std::fflush(stderr);
}

}  // namespace

MainWindow create_main_window(GtkApplication* app, const MainWindowOptions& options) {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", options.web_data_folder.c_str(),
      "base-cache-directory", options.web_cache_folder.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context keeps its own reference to the data manager, so this one is released.
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  sandbox_web_processes(context);
  register_app_scheme(context, options.attachments);
  save_downloads_in_download_folder(context, options.download_saved);
  // `undriven` overrides `automation`. The same flag also marks the view and chooses how script
  // dialogs are shown.
  const bool driven = options.automation && !options.undriven;
  if (driven) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
                                            "web-context", context,
                                            "settings", settings,
                                            "user-content-manager", content,
                                            "is-controlled-by-automation", driven ? TRUE : FALSE,
                                            nullptr));
  g_object_unref(settings);
  g_object_unref(context);  // the view holds it
  // Only a driven view is offered to automation sessions.
  if (driven) automation_view = view;
  guard_navigation(view);

  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), std::string(kMainWindowTitle).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kMainWindowWidth, kMainWindowHeight);
  GdkGeometry limits{};
  limits.min_width = kMainWindowMinWidth;
  limits.min_height = kMainWindowMinHeight;
  // Only the minimum size is hinted; the null widget makes the hint apply to the window itself.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  GdkPixbuf* icon = draw_app_icon(32);
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  // The window keeps its own reference to the icon.
  g_object_unref(icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The window is passed as data so that the idle callback can destroy it after the close signal
  // returns.
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), window);
  recover_from_web_process_ends(view, GTK_WINDOW(window), *options.page, options.web_process_restart_spacing);
  show_script_dialogs_as_programs(view, GTK_WINDOW(window), *options.page, driven);
  choose_files_as_programs(view, GTK_WINDOW(window), *options.page);

  // The content manager was never unreffed here, so the returned MainWindow carries that
  // reference.
  return MainWindow{GTK_WINDOW(window), view, content};
}

void show_main_window(const MainWindow& main) {
  // The page starts loading before the window is shown and brought to the front.
  webkit_web_view_load_uri(main.view, std::string(kAppStartUri).c_str());
  gtk_widget_show_all(GTK_WIDGET(main.window));
  gtk_window_present(main.window);
}

}  // namespace quillory
