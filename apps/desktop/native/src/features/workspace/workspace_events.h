#pragma once

// The events the workspace commands send to the page, and their payloads. Payloads are
// built as generic JSON objects, so their keys go out in byte order.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "json/value.h"
#include "storage/workspace_change.h"
#include "workspace/write_results.h"

namespace quillory {

class AppState;

inline constexpr std::string_view kWorkspaceChangedEvent = "workspace-changed";
inline constexpr std::string_view kDomainInvalidatedEvent = "domain-invalidated";
inline constexpr std::string_view kPersistenceChangedEvent = "persistence-changed";
// The connected (or remembered) workspace turned unavailable, or available again.
inline constexpr std::string_view kWorkspaceStatusChangedEvent = "workspace-status-changed";

// The change's path as text with "/" between its parts (invalid UTF-8 as U+FFFD); its first
// part, the entity folder, joins `kinds`.
std::string collect_changed_path(const WorkspaceChange& change, std::set<std::string>& kinds);

// One batch's two payloads: {"entity_kinds", "origin": "external", "paths"} and
// {"domains"}, with the folders once each in byte order and one path per change.
struct ChangeEventPayloads {
  json::Value workspace_changed;
  json::Value domain_invalidated;
};
ChangeEventPayloads change_event_payloads(const WorkspaceChangeBatch& batch);

// The payload of "workspace-status-changed": {"available", "last_error", "path"}, the
// values `get_workspace_status` now answers for them (a null `last_error` when none).
json::Value workspace_status_change_payload(bool available, const std::optional<std::string>& last_error,
                                            const std::string& path);

// Tells the page, when it can be reached, that queued writes reached the workspace (or
// did not): "persistence-changed" with the report. Answers whether it was sent.
bool announce_persistence(AppState& state, const RetryReport& report);

}  // namespace quillory
