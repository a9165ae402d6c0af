#pragma once

// What the desktop program keeps between commands. For now: the device id that every
// write names as its writer, the workspace connection, and where the cache database
// lives; the shell adds its own slots (window handle, selection, last error) beside these.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/file_system.h"
#include "workspace/workspace_service.h"

namespace quillory {

inline constexpr std::string_view kCacheDbFileName = "workspace-cache.sqlite3";
inline constexpr std::string_view kCachePathUnsetMessage = "应用缓存目录尚未初始化。";

class AppState {
 public:
  // A fresh random device id; no workspace connected; no cache path yet.
  AppState();
  // For tests: a chosen device id text (it need not read as a UUID) and the file system
  // and watcher options of the workspace service.
  AppState(std::string device_id, std::shared_ptr<FileSystem> fs,
           WorkspaceServiceOptions options = {});
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Made once per start and never changed, so it needs no lock.
  const std::string& device_id() const { return device_id_; }

  // The session slot. The service guards itself.
  WorkspaceService& session() { return session_; }

  // A copy of the stored path, or "应用缓存目录尚未初始化。" before one was stored.
  Result<std::filesystem::path, std::string> cache_db_path() const;
  void set_cache_db_path(std::filesystem::path path);

 private:
  const std::string device_id_;
  WorkspaceService session_;
  mutable std::mutex cache_db_path_mutex_;
  std::optional<std::filesystem::path> cache_db_path_;
};

}  // namespace quillory
