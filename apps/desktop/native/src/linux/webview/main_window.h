#pragma once

// The window "main": 1280 x 820, at least 1024 x 720, titled "Quillory", holding the web
// view that shows the embedded page. Closing it ends the program (see close_guard.h).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>

#include "linux/desktop/page_state.h"
#include "linux/routes/download_folder.h"
#include "linux/routes/scheme_handler.h"
#include "linux/webview/web_process_restart_rule.h"

namespace quillory {

struct MainWindowOptions {
  // The page's local storage and other web data live here, so that they survive restarts.
  std::filesystem::path web_data_folder;
  std::filesystem::path web_cache_folder;
  // Lets WebKitWebDriver drive this window (tests only).
  bool automation = false;
  // Under automation, a view that no WebDriver can drive, so that WebKit hands its file
  // choosers to the program as in a person's run; a test then drives it through the X server.
  bool undriven = false;
  // Within this time after a reload by itself, an ended web process asks before reloading.
  std::chrono::seconds web_process_restart_spacing = WebProcessRestarts::kSpacing;
  // Reads archive files, and draws the pages of those that are PDFs, for the attachment route.
  AttachmentSources attachments;
  // Told where each download from the page was written.
  DownloadSaved download_saved;
  // What the page says of itself; lives as long as the program.
  PageStateWatch* page = nullptr;
};

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
};

// Builds the window and its web view; nothing is loaded or shown yet.
MainWindow create_main_window(GtkApplication* app, const MainWindowOptions& options);
// Loads the page and shows the window.
void show_main_window(const MainWindow& main);

}  // namespace quillory
