/*
 * Decodes the workspace manifest from a parsed JSON value through a registered shape. The same
 * shape serves `read_json` and the generic codec the tests call, so both accept and reject the
 * same inputs.
 */
#include "features/workspace/workspace_manifest.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using W = WorkspaceManifest;

// The five fields are also the positions of the array form, so reordering them changes which
// arrays decode. Only `created_by` may be absent or null.
constexpr auto kShape = shapes::shape<W>("WorkspaceManifest",
                                           field("format", &W::format),
                                           field("format_version", &W::format_version),
                                           field("workspace_id", &W::workspace_id),
                                           field("created_at", &W::created_at),
                                           field("created_by", &W::created_by).optional());

// Registered at static initialization, like the other shapes.
const shapes::Registered kRegistered(kShape);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, WorkspaceManifest& out) {
  return kShape.read(value, out);
}

}  // namespace quillory
