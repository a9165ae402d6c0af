/*
 * Turns the problems found by the connected workspace's scan into records the page lists, and
 * writes those records as JSON through a registered shape. `get_workspace_diagnostics` asks the
 * workspace service for its scan issues and maps each issue through `workspace_diagnostic`. With
 * no connected workspace the answer is an empty list, and a failed load returns the service's
 * error unchanged.
 */
#include "features/workspace/workspace_diagnostics.h"

#include <utility>

#include "base/command_error.h"
#include "json/value.h"
#include "shapes/shape.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using shapes::field;
using D = WorkspaceDiagnostic;

// The written keys come out as code, message and relative_path, which is the JSON the tests
// expect.
constexpr auto kShape = shapes::shape<D>("WorkspaceDiagnostic",
                                         field("code", &D::code),
                                         field("message", &D::message),
                                         field("relative_path", &D::relative_path));

// A namespace-scope object, so the shape is registered during static initialization.
const shapes::Registered kRegistered(kShape);

}  // namespace

WorkspaceDiagnostic workspace_diagnostic(const ScanIssue& issue) {
  // The code is stored by name, so `ErrorCode::WorkspaceUnavailable` becomes
  // "workspace_unavailable". The issue's path is copied unchanged into `relative_path`.
  return {error_code_name(issue.code).as_string(), issue.message, issue.path};
}

void write_json(const WorkspaceDiagnostic& diagnostic, std::string& out) { kShape.write(diagnostic, out); }

Result<std::vector<WorkspaceDiagnostic>> get_workspace_diagnostics(AppState& state) {
  // Having no workspace is an empty result, not an error, so the page can always ask.
  if (!state.workspace().is_workspace_connected()) return std::vector<WorkspaceDiagnostic>{};
  Result<std::vector<ScanIssue>> issues = state.workspace().load_scan_issues();
  if (!issues.ok()) return std::move(issues).error();
  std::vector<WorkspaceDiagnostic> out;
  // Reserves exactly one slot per issue, since each issue maps to one diagnostic.
  out.reserve(issues->size());
  for (const ScanIssue& issue : *issues) out.push_back(workspace_diagnostic(issue));
  return out;
}

}  // namespace quillory
