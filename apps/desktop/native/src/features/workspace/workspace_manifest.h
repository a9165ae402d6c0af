#pragma once

// The workspace manifest as the shell's loader decodes it from the manifest file's parsed
// value: canonical UUIDs only, other keys skipped. The loader then checks format and
// version itself.

#include <optional>
#include <string>

#include "json/value.h"
#include "model/manifest.h"

namespace quillory {

std::optional<std::string> read_json(const json::Value& value, WorkspaceManifest& out);

}  // namespace quillory
