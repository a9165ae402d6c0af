/*
 * Declares the plain structs that the reminder commands decode from requests and encode in
 * answers, plus the functions that map them to and from JSON. Payload, query and snooze are only
 * read; the view is only written. Each struct has defaulted equality so tests can compare whole
 * values.
 */
#pragma once

// A dated to-do as the reminder commands exchange it: the write payload, the list filter,
// the snooze payload and the view.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"
#include "shapes/briefs.h"

namespace quillory {

// Dates such as due_at are kept as the text that was sent; nothing here parses them.
struct ReminderPayload {
  std::string title;
  std::string reminder_type;
  std::string due_at;
  std::optional<int64_t> person_id;
  std::optional<int64_t> organization_id;
  std::optional<int64_t> interaction_id;
  std::optional<int64_t> project_id;
  std::optional<std::string> status;
  std::optional<std::string> notes;
  bool operator==(const ReminderPayload&) const = default;
};

struct ReminderQuery {
  std::optional<std::string> status;
  std::optional<int64_t> person_id;
  std::optional<int64_t> project_id;
  bool operator==(const ReminderQuery&) const = default;
};

struct SnoozePayload {
  std::string due_at;
  bool operator==(const SnoozePayload&) const = default;
};

// status is the stored value, and effective_status is derived from it and the due date when the
// view is built. The three optional objects carry the short forms of linked records next to their
// numeric ids.
struct ReminderView {
  // A numeric id, not the record's UUID; it is zero only until a view is built.
  int64_t id = 0;
  std::string title;
  std::string reminder_type;
  std::string due_at;
  std::optional<int64_t> person_id;
  std::optional<int64_t> organization_id;
  std::optional<int64_t> interaction_id;
  std::optional<int64_t> project_id;
  std::string status;
  std::string effective_status;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
  std::optional<PersonBrief> person;
  std::optional<NamedRef> organization;
  std::optional<NamedRef> project;
  bool operator==(const ReminderView&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, ReminderPayload& out);
std::optional<std::string> read_json(const json::Value& value, ReminderQuery& out);
std::optional<std::string> read_json(const json::Value& value, SnoozePayload& out);
void write_json(const ReminderView& view, std::string& out);

}  // namespace quillory
