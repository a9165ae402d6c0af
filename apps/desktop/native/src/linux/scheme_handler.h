#pragma once

// Serves the embedded page under quillory://app/.

#include <webkit2/webkit2.h>

namespace quillory {

// Registers the scheme on the context, marked secure and CORS-enabled (module scripts
// with `crossorigin` are refused otherwise).
void register_app_scheme(WebKitWebContext* context);

}  // namespace quillory
