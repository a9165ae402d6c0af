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
// Who waits for the answer to a PDF request. Both are called on the window's thread only.
struct PdfPagesAsker {
  // False once the page no longer waits for the answer (it stopped the load, moved away, or
  // the element that asked is gone): the answer is then neither drawn nor given.
  std::function<bool()> wanted;
  // Takes the page list as JSON text or the page as a PNG image; none when the file is
  // missing or no PDF that can be drawn within the bounds. At most once, and not at all
  // once the answer is no longer wanted.
  std::function<void(std::optional<std::string>)> done;
};
// Answers a PDF request away from the window's thread, handing the answer to `asker` on the
// window's thread.
using PdfPagesSource = std::function<void(const PdfPagesRequest& request, PdfPagesAsker asker)>;

struct AttachmentSources {
  AttachmentSource files;
  PdfPagesSource pdf_pages;
};

// Registers the scheme on the context, marked secure and CORS-enabled (module scripts
// with `crossorigin` are refused otherwise). Paths below "/attachments/" are the files of
// uploaded archives and the pages of those that are PDFs, read through `attachments`.
void register_app_scheme(WebKitWebContext* context, AttachmentSources attachments);

}  // namespace quillory
