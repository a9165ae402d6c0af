#include "state/app_state.h"

#include <utility>

#include "base/uuid.h"

namespace quillory {

AppState::AppState() : device_id_(Uuid::random_v4().to_string()) {}

AppState::AppState(std::string device_id, std::shared_ptr<FileSystem> fs,
                   WorkspaceServiceOptions options)
    : device_id_(std::move(device_id)), session_(std::move(fs), options) {}

Result<std::filesystem::path, std::string> AppState::cache_db_path() const {
  std::lock_guard lock(cache_db_path_mutex_);
  if (!cache_db_path_) return std::string(kCachePathUnsetMessage);
  return *cache_db_path_;
}

void AppState::set_cache_db_path(std::filesystem::path path) {
  std::lock_guard lock(cache_db_path_mutex_);
  cache_db_path_ = std::move(path);
}

}  // namespace quillory
