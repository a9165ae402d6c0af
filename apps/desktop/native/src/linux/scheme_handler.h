#pragma once

// Serves the embedded page under quillory://app/.

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "base/uuid.h"

namespace quillory {

// An archive's file as the attachment route answers it; none when there is no such file.
struct AttachmentAnswer {
  std::string bytes;
  std::optional<std::string> mime_type;
  std::optional<std::string> file_name;
};
// Reads the file named by an attachment route away from the window's thread and calls
// `done` once, on the window's thread.
using AttachmentSource =
    std::function<void(const Uuid& name, std::function<void(std::optional<AttachmentAnswer>)> done)>;

// What is asked of an attachment that holds a PDF: its page list (`page` 0) or one page drawn
// `width` pixels wide.
struct PdfPagesRequest {
  Uuid name;
  int page = 0;
  int width = 0;
};
// Answers a PDF request away from the window's thread and calls `done` once, on the window's
// thread, with the page list as JSON text or the page as a PNG image; none when the file is
// missing or no PDF that can be drawn within the bounds.
using PdfPagesSource =
    std::function<void(const PdfPagesRequest& request, std::function<void(std::optional<std::string>)> done)>;

struct AttachmentSources {
  AttachmentSource files;
  PdfPagesSource pdf_pages;
};

// Registers the scheme on the context, marked secure and CORS-enabled (module scripts
// with `crossorigin` are refused otherwise). Paths below "/attachments/" are the files of
// uploaded archives and the pages of those that are PDFs, read through `attachments`.
void register_app_scheme(WebKitWebContext* context, AttachmentSources attachments);

}  // namespace quillory
