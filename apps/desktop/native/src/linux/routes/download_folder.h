#pragma once

// Files the page offers for download (a card's QR code, an attachment) are written to the
// user's download folder under a safe name that never replaces an existing file.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quillory {

// Told the full path of each download once it is completely written.
using DownloadSaved = std::function<void(const std::string& path)>;

void save_downloads_in_download_folder(WebKitWebContext* context, DownloadSaved saved = {});

}  // namespace quillory
