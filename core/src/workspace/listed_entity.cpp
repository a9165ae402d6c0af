#include "workspace/listed_entity.h"

#include <string>
#include <utility>

#include "codec/entity_codec.h"
#include "model/entity_type.h"
#include "storage/workspace_paths.h"

namespace quillory {

Result<EntityDocument> read_listed_entity(FileSystem& fs, std::string_view root,
                                          std::string_view relative_path) {
  // The same checks, messages and codes as read_entity_file, in its order: the name, the
  // bytes, the codec, then the envelope against the path.
  Result<EntityPath> place = parse_entity_path(relative_path);
  if (!place.ok()) return std::move(place).error();
  Result<std::string> bytes = resolve_entity_path(fs, root, relative_path);
  if (!bytes.ok()) return std::move(bytes).error();
  Result<EntityDocument> document = decode_entity_file(relative_path, *bytes);
  if (!document.ok()) return std::move(document).error();
  const EntityEnvelope& envelope = document->envelope;
  if (envelope.schema_version != 1) {
    return CommandError::corrupt("实体 schema_version 不是 Workspace Format 1。");
  }
  if (envelope.type != entity_type_name(place->type)) {
    return CommandError::corrupt("实体 Envelope 类型与 Workspace 路径不匹配。");
  }
  if (place->id && envelope.id != *place->id) {
    return CommandError::corrupt("实体 Envelope ID 与 Workspace 文件名不匹配。");
  }
  return document;
}

}  // namespace quillory
