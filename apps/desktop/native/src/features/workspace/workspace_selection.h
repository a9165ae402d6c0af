#pragma once

// The remembered choice of workspace: "workspace-selection.json" in the configuration
// folder, a small object whose member `path` names the folder, and the one-time carry-over
// of the choice an earlier generation of the program kept in its database "quillory.db".
// Failures are plain texts; the callers decide how they reach the user.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory {

class AppState;

inline constexpr std::string_view kSelectionFileName = "workspace-selection.json";
inline constexpr std::string_view kLegacyDatabaseName = "quillory.db";

// The file's bytes for a path: "{\n  \"path\": <JSON string>\n}", no line break at the end.
std::string selection_file_text(std::string_view workspace_path);

// Creates the file's folder, remembers the file's path in the state and, when the file
// exists, reads the selection from it: an object whose `path` is a string that is not
// blank (its white space is kept); any other JSON selects nothing.
Result<void, std::string> load_workspace_selection(AppState& state,
                                                   const std::filesystem::path& selection_file);

// Remembers the path in the state (and clears the last error), then replaces the file
// remembered by load_workspace_selection, if any, as a whole: a crash leaves the old choice
// or the new one, never a cut file.
Result<void, std::string> save_workspace_selection(AppState& state, const std::string& workspace_path);

// When nothing is selected and the legacy database exists, opens it read-only and saves
// the first non-blank `workspace_path` of its table `workspace_state`, by `id`.
Result<void, std::string> migrate_legacy_selection(AppState& state,
                                                   const std::filesystem::path& legacy_database);

}  // namespace quillory
