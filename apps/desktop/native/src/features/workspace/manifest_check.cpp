/*
 * Forwards unchanged to the store's own manifest check.
 */
#include "features/workspace/manifest_check.h"

#include "workspace/manifest_check.h"

namespace quillory {

Result<std::string> load_workspace_manifest(FileSystem& fs, std::string_view root) {
  return open_workspace_manifest(fs, root);
}

}  // namespace quillory
