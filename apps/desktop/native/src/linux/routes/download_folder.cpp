/*
 * Sends each download of a WebKit context into the user's download folder under an unused name,
 * and reports the written path through a callback when the download finishes without failing.
 * Handlers are attached to each download as it starts: one picks the destination, one marks a
 * failure as object data, and the finish handler checks that mark.
 */
#include "linux/routes/download_folder.h"

#include <glib/gstdio.h>

#include <string>

#include "linux/routes/download_name.h"

namespace quillory {
namespace {

std::string download_folder() {
  // Falls back to "Downloads" in the home folder when GLib gives no download folder or an empty
  // one.
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder != nullptr && *folder != '\0') return folder;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string path(fallback);
  g_free(fallback);
  return path;
}

// A dangling link counts as taken: writing through it would land outside the folder.
bool taken(const std::string& path) {
  GStatBuf info;
  return g_lstat(path.c_str(), &info) == 0;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  // When the folder cannot be created, the download is cancelled; returning TRUE marks the signal
  // as handled.
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const std::string path =
      unused_download_path(folder, safe_download_name(suggested != nullptr ? suggested : ""), taken);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // Overwriting is refused, so a name that becomes taken between the check and the write makes the
  // download fail rather than replace a file.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

constexpr const char* kFailedMark = "quillory-download-failed";

void on_download_failed(WebKitDownload* download, GError*, gpointer) {
  g_object_set_data(G_OBJECT(download), kFailedMark, GINT_TO_POINTER(1));
}

// "finished" follows "failed" too: only a download that did not fail is reported as saved.
void on_download_finished(WebKitDownload* download, gpointer data) {
  const auto* saved = static_cast<const DownloadSaved*>(data);
  // Nothing is reported when the callback is empty or the download was marked as failed.
  if (!*saved || g_object_get_data(G_OBJECT(download), kFailedMark) != nullptr) return;
  const char* uri = webkit_download_get_destination(download);
  if (uri == nullptr) return;
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  if (path == nullptr) return;
  const std::string written(path);
  g_free(path);
  (*saved)(written);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), data);
}

}  // namespace

void save_downloads_in_download_folder(WebKitWebContext* context, DownloadSaved saved) {
  // Lives as long as the context, which is the program's.
  auto* kept = new DownloadSaved(std::move(saved));
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), kept);
}

}  // namespace quillory
