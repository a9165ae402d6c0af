/*
 * Runs the workspace part of start-up in a fixed order: load the selection file, carry over a
 * legacy choice, then restore the workspace. A failed load is printed, kept as the last error and
 * ends the sequence. A failed migration is only printed. The answer is the selected path only when
 * the restore failed with WorkspaceUnavailable.
 */
#include "features/workspace/workspace_startup.h"

#include <string>

#include "features/workspace/workspace_activation.h"
#include "features/workspace/workspace_selection.h"
#include "state/app_state.h"

namespace quillory {

namespace {

void print_line(std::FILE* errors, std::string_view prefix, const std::string& detail) {
  // A null stream turns printing off, and the flush makes each line visible at once.
  if (errors == nullptr) return;
  std::fprintf(errors, "%.*s%s\n", static_cast<int>(prefix.size()), prefix.data(), detail.c_str());
  std::fflush(errors);
}

}  // namespace

std::optional<std::filesystem::path> restore_workspace_at_start(
    AppState& state, const std::filesystem::path& config_folder, std::FILE* errors) {
  Result<void, std::string> loaded =
      load_workspace_selection(state, config_folder / std::string(kSelectionFileName));
  if (!loaded.ok()) {
    print_line(errors, kSelectionLoadFailurePrefix, loaded.error());
    state.set_last_error(loaded.error());
    return std::nullopt;
  }
  Result<void, std::string> migrated =
      migrate_legacy_selection(state, config_folder / std::string(kLegacyDatabaseName));
  if (!migrated.ok()) print_line(errors, kLegacyMigrationFailurePrefix, migrated.error());
  std::optional<CommandError> failed = restore_selected_workspace(state);
  if (!failed || failed->code != ErrorCode::WorkspaceUnavailable) return std::nullopt;
  return state.selected_workspace_path();
}

}  // namespace quillory
