/*
 * Builds the JSON payloads the workspace commands send to the page. A watcher batch becomes two
 * payloads, one listing the changed entity folders and paths and one listing the domains to
 * invalidate. The status payload reports whether the workspace is available.
 * `announce_persistence` prints the retry report's warnings and emits "persistence-changed" only
 * if a page-events sink is set.
 */
#include "features/workspace/workspace_events.h"

#include <memory>
#include <optional>
#include <utility>

#include "records/write_outcomes.h"
#include "state/app_state.h"
#include "storage/utf8_text.h"
#include "workspace/workspace_service.h"

namespace quillory {

namespace {

// Accepts any range of strings. A `std::set` yields sorted, unique entries, while a vector keeps
// its order and duplicates.
json::Value text_array(auto&& texts) {
  json::Array out;
  for (const std::string& text : texts) out.emplace_back(text);
  return json::Value(std::move(out));
}

}  // namespace

std::string collect_changed_path(const WorkspaceChange& change, std::set<std::string>& kinds) {
  // The watcher reports paths with the platform's separator, which on this platform is
  // already "/"; a backslash here is part of a file name and stays as it is.
  std::string path = utf8_lossy(change.path);
  // When the path has no "/", `find` returns npos and the whole path becomes the kind, so "loose"
  // adds "loose".
  kinds.insert(path.substr(0, path.find('/')));
  return path;
}

ChangeEventPayloads change_event_payloads(const WorkspaceChangeBatch& batch) {
  std::set<std::string> kinds;
  std::vector<std::string> paths;
  paths.reserve(batch.size());
  // Each call adds the path's folder to `kinds` as a side effect, so both payloads share one set.
  for (const WorkspaceChange& change : batch) paths.push_back(collect_changed_path(change, kinds));

  json::Object changed;
  changed.push_back(json::Member{"entity_kinds", text_array(kinds)});
  changed.push_back(json::Member{"origin", json::Value("external")});
  changed.push_back(json::Member{"paths", text_array(paths)});
  json::Object invalidated;
  // The domains are the same set as entity_kinds, so the two events always name the same folders.
  invalidated.push_back(json::Member{"domains", text_array(kinds)});
  return {json::Value(std::move(changed)), json::Value(std::move(invalidated))};
}

json::Value workspace_status_change_payload(bool available, const std::optional<std::string>& last_error,
                                            const std::string& path) {
  json::Object payload;
  payload.push_back(json::Member{"available", json::Value(available)});
  // An absent error is sent as JSON null, never as an empty string.
  payload.push_back(json::Member{"last_error", last_error ? json::Value(*last_error) : json::Value()});
  payload.push_back(json::Member{"path", json::Value(utf8_lossy(path))});
  return json::Value(std::move(payload));
}

bool announce_persistence(AppState& state, const RetryReport& report) {
  // Warnings are printed even when no page is there to hear about them.
  print_warning_lines(report.warnings);
  // The slot is copied, so the emit below works on its own reference to the sink.
  std::optional<std::shared_ptr<PageEvents>> events = state.page_events_slot().copy();
  // Both an empty slot and a slot holding a null pointer count as unreachable.
  if (!events || !*events) return false;
  (*events)->emit(kPersistenceChangedEvent, retry_report_to_json(report));
  return true;
}

}  // namespace quillory
