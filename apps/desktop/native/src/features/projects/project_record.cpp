/*
 * Turns a project payload into field changes on an `EntityMutation`. Scalar and optional fields
 * are written directly. `AbsentKeys` decides whether fields the payload leaves out are removed or
 * left alone. Member lists are rebuilt from the payload, and each member is resolved against the
 * snapshot before it is stored. Stored member entries use the referenced record's own id text and
 * sorted keys.
 */
#include "features/projects/project_record.h"

#include <algorithm>
#include <string>
#include <utility>

#include "records/record_create.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// Built from decimal text, so the stored number matches the integer exactly.
json::Value integer(int64_t value) { return json::Value::number(std::to_string(value)); }

// A present value is always set. An absent one is removed only under `AbsentKeys::Remove` and
// otherwise left as stored.
void set_optional(EntityMutation& mutation, std::string key, std::optional<json::Value> value,
                  AbsentKeys absent) {
  if (value) {
    set_field(mutation, std::move(key), std::move(*value));
  } else if (absent == AbsentKeys::Remove) {
    remove_field(mutation, std::move(key));
  }
}

std::optional<json::Value> optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return json::Value(*text);
}

// The keys of a stored member entry, in the byte order the codec writes them.
json::Value sorted_object(json::Object members) {
  std::sort(members.begin(), members.end(),
            [](const json::Member& a, const json::Member& b) { return json::key_less(a.key, b.key); });
  return json::Value(std::move(members));
}

}  // namespace

std::optional<json::Value> project_person_link(const ProjectPersonPayload& member,
                                               const IndexedSnapshot& records) {
  // A payload member naming no person yields nothing, and the caller then drops it.
  const EntityDocument* person = records.find(EntityType::Person, member.person_id);
  if (person == nullptr) return std::nullopt;
  json::Object entry;
  // Stores the person record's own id text, not the payload's form of it.
  entry.push_back({"person_id", json::Value(record_entity_id(*person))});
  entry.push_back({"role", json::Value(member.role)});
  entry.push_back({"influence_level", integer(member.influence_level)});
  // Absent notes leave the key out instead of storing null.
  if (member.notes) entry.push_back({"notes", json::Value(*member.notes)});
  return sorted_object(std::move(entry));
}

std::optional<json::Value> project_organization_link(const ProjectOrganizationPayload& member,
                                                     const IndexedSnapshot& records) {
  const EntityDocument* organization = records.find(EntityType::Organization, member.organization_id);
  if (organization == nullptr) return std::nullopt;
  json::Object entry;
  entry.push_back({"organization_id", json::Value(record_entity_id(*organization))});
  entry.push_back({"role", json::Value(member.role)});
  if (member.notes) entry.push_back({"notes", json::Value(*member.notes)});
  return sorted_object(std::move(entry));
}

void set_project_fields(EntityMutation& mutation, const ProjectPayload& payload,
                        const IndexedSnapshot& records, AbsentKeys absent) {
  // Name, status and priority are written on every call, whatever `absent` is.
  set_field(mutation, "name", json::Value(payload.name));
  set_field(mutation, "status", json::Value(payload.status));
  set_field(mutation, "priority", integer(payload.priority));
  set_optional(mutation, "category", optional_text(payload.category), absent);
  set_optional(mutation, "description", optional_text(payload.description), absent);
  set_optional(mutation, "notes", optional_text(payload.notes), absent);
  set_optional(mutation, "start_at", optional_text(payload.start_at), absent);
  set_optional(mutation, "expected_close_at", optional_text(payload.expected_close_at), absent);
  set_optional(mutation, "closed_at", optional_text(payload.closed_at), absent);

  std::optional<json::Value> tag_ids;
  if (payload.tag_ids) {
    json::Array ids;
    // Tag ids are written as given, without a lookup against the records.
    for (int64_t id : *payload.tag_ids) ids.push_back(integer(id));
    tag_ids = json::Value(std::move(ids));
  }
  set_optional(mutation, "tag_ids", std::move(tag_ids), absent);

  std::optional<json::Value> people;
  // A given list whose members all fail to resolve still writes an empty array, replacing the
  // stored one.
  if (payload.people) {
    json::Array entries;
    for (const ProjectPersonPayload& member : *payload.people) {
      if (auto entry = project_person_link(member, records)) entries.push_back(std::move(*entry));
    }
    people = json::Value(std::move(entries));
  }
  set_optional(mutation, "people", std::move(people), absent);

  std::optional<json::Value> organizations;
  if (payload.organizations) {
    json::Array entries;
    for (const ProjectOrganizationPayload& member : *payload.organizations) {
      if (auto entry = project_organization_link(member, records)) entries.push_back(std::move(*entry));
    }
    organizations = json::Value(std::move(entries));
  }
  set_optional(mutation, "organizations", std::move(organizations), absent);
}

}  // namespace quillory
