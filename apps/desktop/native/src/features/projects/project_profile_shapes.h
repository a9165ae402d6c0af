#pragma once

// One project with its surroundings: the profile (members, interactions, reminders and
// their counts), the small graph of the project and its members, and the reminder rows
// that the profile and the project's reminder list share.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/projects/project_shapes.h"
#include "shapes/briefs.h"

namespace quillory {

struct ProjectMemberPerson {
  PersonBrief person;
  std::string role;
  int64_t influence_level = 0;
  std::optional<std::string> notes;
  bool operator==(const ProjectMemberPerson&) const = default;
};

struct ProjectMemberOrganization {
  OrganizationBrief organization;
  std::string role;
  std::optional<std::string> notes;
  bool operator==(const ProjectMemberOrganization&) const = default;
};

// The first twelve keys of an interaction view, without its organizations and projects.
struct ProjectInteractionItem {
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
  std::vector<PersonBrief> persons;
  bool operator==(const ProjectInteractionItem&) const = default;
};

struct ProjectReminderItem {
  int64_t id = 0;
  std::string title;
  std::string reminder_type;
  std::string due_at;
  std::string status;
  std::string effective_status;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
  bool operator==(const ProjectReminderItem&) const = default;
};

struct ProjectStats {
  int64_t people_count = 0;
  int64_t organization_count = 0;
  int64_t interaction_count = 0;
  int64_t pending_reminder_count = 0;
  bool operator==(const ProjectStats&) const = default;
};

struct ProjectProfile {
  ProjectView project;
  std::vector<TagRef> tags;
  std::vector<ProjectMemberPerson> people;
  std::vector<ProjectMemberOrganization> organizations;
  std::vector<ProjectInteractionItem> recent_interactions;
  // Every reminder of the project, whatever its status.
  std::vector<ProjectReminderItem> pending_reminders;
  ProjectStats stats;
  bool operator==(const ProjectProfile&) const = default;
};

// Ids of nodes and edges are texts made of a kind prefix and UUID texts, not numbers.
struct ProjectGraphNode {
  std::string id;
  std::string type;
  std::string label;
  int64_t ref_id = 0;
  bool operator==(const ProjectGraphNode&) const = default;
};

struct ProjectGraphEdge {
  std::string id;
  std::string source;
  std::string target;
  std::string type;
  bool operator==(const ProjectGraphEdge&) const = default;
};

struct ProjectGraph {
  std::vector<ProjectGraphNode> nodes;
  std::vector<ProjectGraphEdge> edges;
  bool operator==(const ProjectGraph&) const = default;
};

void write_json(const ProjectMemberPerson& member, std::string& out);
void write_json(const ProjectMemberOrganization& member, std::string& out);
void write_json(const ProjectInteractionItem& item, std::string& out);
void write_json(const ProjectReminderItem& item, std::string& out);
void write_json(const ProjectStats& stats, std::string& out);
void write_json(const ProjectProfile& profile, std::string& out);
void write_json(const ProjectGraphNode& node, std::string& out);
void write_json(const ProjectGraphEdge& edge, std::string& out);
void write_json(const ProjectGraph& graph, std::string& out);

}  // namespace quillory
