#pragma once

// The workspace part of the program's start: read the remembered choice, carry an older
// generation's choice over, and re-open the workspace. Nothing here stops the start;
// failures are written as lines to `errors` and the last one a user should see becomes
// the state's last error.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quillory {

class AppState;

inline constexpr std::string_view kSelectionLoadFailurePrefix = "仓库选择配置加载失败：";
inline constexpr std::string_view kLegacyMigrationFailurePrefix = "旧版仓库选择迁移失败：";

// With the configuration folder: loads "workspace-selection.json"; on success migrates
// "quillory.db" and restores the selected workspace; on failure prints the reason, keeps it
// as the last error and neither migrates nor restores. Call after the cache database path
// and the page events are stored. Answers the selected workspace when it was out of reach
// (a failure that may mend itself): worth awaiting (see workspace_return.h).
std::optional<std::filesystem::path> restore_workspace_at_start(
    AppState& state, const std::filesystem::path& config_folder, std::FILE* errors);

}  // namespace quillory
