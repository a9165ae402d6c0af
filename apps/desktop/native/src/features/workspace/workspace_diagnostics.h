#pragma once

// The problems a fresh scan of the connected workspace meets: files that cannot be read
// or decoded, each with its path.

#include "base/result.h"
#include "json/value.h"
#include "workspace/workspace_snapshot.h"

namespace quillory {

class AppState;

// {code, message, relative_path}.
json::Value workspace_diagnostic_to_json(const ScanIssue& issue);

// The body of `get_workspace_diagnostics`: an empty list when no workspace is connected.
Result<json::Value> get_workspace_diagnostics(AppState& state);

}  // namespace quillory
