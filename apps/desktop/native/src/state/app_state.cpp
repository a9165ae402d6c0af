/*
 * Builds the desktop program's state and reads its cache path. A missing file system is replaced
 * by the process default, which the state shares without owning it. The path slot's poisoned and
 * empty cases each turn into their own error text.
 */
#include "state/app_state.h"

#include <utility>

#include "base/uuid.h"
#include "workspace/workspace_service.h"

namespace quillory {

namespace {

std::shared_ptr<FileSystem> or_default(std::shared_ptr<FileSystem> fs) {
  if (fs) return fs;
  // A no-op deleter: the default file system is not owned here, so dropping the last pointer to it
  // must not delete it.
  return std::shared_ptr<FileSystem>(&default_file_system(), [](FileSystem*) {});
}

}  // namespace

AppState::AppState() : AppState(Uuid::random_v4().to_string(), nullptr) {}

AppState::AppState(std::string device_id, std::shared_ptr<FileSystem> fs,
                   WorkspaceServiceOptions options)
    : device_id_(std::move(device_id)),
      fs_(or_default(std::move(fs))),
      workspace_(std::make_shared<WorkspaceService>(fs_, options)),
      watch_interval_(options.watch_interval) {}

Result<std::filesystem::path, std::string> AppState::cache_db_path() {
  std::optional<std::filesystem::path> path;
  if (!cache_db_path_.with([&](const std::optional<std::filesystem::path>& v) { path = v; })) {
    return std::string(kCachePathPoisonedMessage);
  }
  if (!path) return std::string(kCachePathUnsetMessage);
  return std::move(*path);
}

void AppState::set_cache_db_path(std::filesystem::path path) { cache_db_path_.store(std::move(path)); }

}  // namespace quillory
