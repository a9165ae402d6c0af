#include "features/workspace/workspace_diagnostics.h"

#include <utility>
#include <vector>

#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {

json::Value workspace_diagnostic_to_json(const ScanIssue& issue) {
  json::Object object;
  object.push_back(json::Member{"code", error_code_name(issue.code)});
  object.push_back(json::Member{"message", json::Value(issue.message)});
  object.push_back(json::Member{"relative_path", json::Value(issue.path)});
  return json::Value(std::move(object));
}

Result<json::Value> get_workspace_diagnostics(AppState& state) {
  if (!state.workspace().is_workspace_connected()) return json::Value(json::Array{});
  Result<std::vector<ScanIssue>> issues = state.workspace().load_scan_issues();
  if (!issues.ok()) return std::move(issues).error();
  json::Array out;
  out.reserve(issues->size());
  for (const ScanIssue& issue : *issues) out.push_back(workspace_diagnostic_to_json(issue));
  return json::Value(std::move(out));
}

}  // namespace quillory
