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

// Registers the scheme on the context, marked secure and CORS-enabled (module scripts
// with `crossorigin` are refused otherwise). Paths below "/attachments/" are the files of
// uploaded archives, read through `attachments`.
void register_app_scheme(WebKitWebContext* context, AttachmentSource attachments);

}  // namespace quillory
