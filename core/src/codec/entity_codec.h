#pragma once

// Entity files: pretty JSON, or Markdown with a YAML frontmatter. Pure functions; the path
// is looked at only for its extension.

#include <string>
#include <string_view>

#include "base/result.h"
#include "model/document.h"

namespace quillory {

inline constexpr std::string_view kUnsupportedExtensionMessage =
    "Workspace 实体仅支持 .json 或 .md。";

Result<EntityDocument> decode_entity_file(std::string_view path, std::string_view bytes);
Result<std::string> encode_entity_file(std::string_view path, const EntityDocument& document);
// Takes the six envelope keys out of the object; the rest become the fields.
Result<EntityDocument> envelope_from_entity_map(json::Object object, std::optional<std::string> body);

}  // namespace quillory
