/*
 * Declares the three types that interaction commands exchange and the functions that convert them
 * to and from JSON. A payload and a query are read from a json::Value, and read_json answers an
 * error text when the value does not fit. A view is only ever written. The defaulted equality on
 * each struct lets the tests compare decoded and built values as a whole.
 */
#pragma once

// An entry of the contact log as the interaction commands exchange it: the write payload,
// the list filter and the view.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "shapes/briefs.h"

namespace quillory {

struct InteractionPayload {
  std::string title;
  std::string interaction_type;
  std::string occurred_at;
  std::optional<std::string> summary;
  std::optional<std::string> details;
  std::optional<std::string> next_action;
  std::optional<std::string> next_follow_up_at;
  std::optional<std::string> mood;
  // Links arrive as 64-bit numbers. Leaving a list unset and sending [] are kept apart: unset
  // decodes to nullopt, [] to an empty vector.
  std::optional<std::vector<int64_t>> person_ids;
  std::optional<std::vector<int64_t>> organization_ids;
  std::optional<std::vector<int64_t>> project_ids;
  bool operator==(const InteractionPayload&) const = default;
};

struct InteractionQuery {
  std::optional<std::string> q;
  std::optional<int64_t> person_id;
  std::optional<int64_t> project_id;
  std::optional<std::string> interaction_type;
  std::optional<std::string> date_from;
  std::optional<std::string> date_to;
  // The decoder accepts any i64 here, negatives included, as the test decodes a limit of -5.
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const InteractionQuery&) const = default;
};

struct InteractionView {
  // Left at 0 unless a builder sets it, so a default-built view writes "id":0.
  int64_t id = 0;
  std::string title;
  std::string interaction_type;
  std::string occurred_at;
  std::optional<std::string> summary;
  std::optional<std::string> details;
  std::optional<std::string> next_action;
  std::optional<std::string> next_follow_up_at;
  std::optional<std::string> mood;
  std::string created_at;
  std::string updated_at;
  // Persons carry a PersonBrief, which also writes an avatar; organizations and projects carry
  // only a NamedRef id and name.
  std::vector<PersonBrief> persons;
  std::vector<NamedRef> organizations;
  std::vector<NamedRef> projects;
  bool operator==(const InteractionView&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, InteractionPayload& out);
std::optional<std::string> read_json(const json::Value& value, InteractionQuery& out);
void write_json(const InteractionView& view, std::string& out);

}  // namespace quillory
