#pragma once

// The problems a fresh scan of the connected workspace meets: files that cannot be read
// or decoded, each with its path.

#include <string>
#include <vector>

#include "base/result.h"
#include "workspace/workspace_snapshot.h"

namespace quillory {

class AppState;

// One problem as the page lists it: the error code's name, the message, the file's path.
struct WorkspaceDiagnostic {
  std::string code;
  std::string message;
  std::string relative_path;
  bool operator==(const WorkspaceDiagnostic&) const = default;
};
WorkspaceDiagnostic workspace_diagnostic(const ScanIssue& issue);
void write_json(const WorkspaceDiagnostic& diagnostic, std::string& out);

// The body of `get_workspace_diagnostics`: an empty list when no workspace is connected.
Result<std::vector<WorkspaceDiagnostic>> get_workspace_diagnostics(AppState& state);

}  // namespace quillory
