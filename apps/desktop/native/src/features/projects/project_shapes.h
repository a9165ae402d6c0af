/*
 * Plain value types for project traffic. ProjectPayload and its person and organization entries
 * arrive with commands, ProjectQuery filters lists, and ProjectView and ProjectSummary go back
 * out. Their JSON forms are defined in project_shapes.cpp, and each type compares field by field
 * so tests can check whole values.
 */
#pragma once

// A project or opportunity as the project commands exchange it: the write payload with its
// member entries, the list filter, the view, and the project row of the tag profile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "shapes/briefs.h"

namespace quillory {

// One person link of a payload; person_id is a record number, and influence_level takes any
// integer, negative included.
struct ProjectPersonPayload {
  int64_t person_id = 0;
  std::string role;
  int64_t influence_level = 0;
  std::optional<std::string> notes;
  bool operator==(const ProjectPersonPayload&) const = default;
};

// One organization link; organization_id is a record number.
struct ProjectOrganizationPayload {
  int64_t organization_id = 0;
  std::string role;
  std::optional<std::string> notes;
  bool operator==(const ProjectOrganizationPayload&) const = default;
};

// A nullopt member means the key was missing or null. name may be empty and priority may be any
// integer; tag_ids keeps repeats and order as sent.
struct ProjectPayload {
  std::string name;
  std::optional<std::string> category;
  std::string status;
  int64_t priority = 0;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::optional<std::string> start_at;
  std::optional<std::string> expected_close_at;
  std::optional<std::string> closed_at;
  std::optional<std::vector<int64_t>> tag_ids;
  std::optional<std::vector<ProjectPersonPayload>> people;
  std::optional<std::vector<ProjectOrganizationPayload>> organizations;
  bool operator==(const ProjectPayload&) const = default;
};

// Every filter is optional; limit and offset are taken as given at decode time.
struct ProjectQuery {
  std::optional<std::string> q;
  std::optional<std::string> category;
  std::optional<std::string> status;
  std::optional<int64_t> priority;
  std::optional<int64_t> tag_id;
  std::optional<int64_t> person_id;
  std::optional<int64_t> organization_id;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const ProjectQuery&) const = default;
};

// category through closed_at are written as null when unset; tags holds resolved tag references,
// and the two counts are plain entry totals.
struct ProjectView {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> category;
  std::string status;
  int64_t priority = 0;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::optional<std::string> start_at;
  std::optional<std::string> expected_close_at;
  std::optional<std::string> closed_at;
  std::string created_at;
  std::string updated_at;
  std::vector<TagRef> tags;
  int64_t people_count = 0;
  int64_t organization_count = 0;
  bool operator==(const ProjectView&) const = default;
};

// The keys of ProjectView without `tags`.
struct ProjectSummary {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> category;
  std::string status;
  int64_t priority = 0;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::optional<std::string> start_at;
  std::optional<std::string> expected_close_at;
  std::optional<std::string> closed_at;
  std::string created_at;
  std::string updated_at;
  int64_t people_count = 0;
  int64_t organization_count = 0;
  bool operator==(const ProjectSummary&) const = default;
};

// Each reader reports a decode failure as text; a fault inside one member entry fails the whole
// payload.
std::optional<std::string> read_json(const json::Value& value, ProjectPersonPayload& out);
std::optional<std::string> read_json(const json::Value& value, ProjectOrganizationPayload& out);
std::optional<std::string> read_json(const json::Value& value, ProjectPayload& out);
std::optional<std::string> read_json(const json::Value& value, ProjectQuery& out);
void write_json(const ProjectView& view, std::string& out);
void write_json(const ProjectSummary& summary, std::string& out);

}  // namespace quillory
