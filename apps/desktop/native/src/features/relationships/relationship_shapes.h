#pragma once

// A typed, weighted link between two persons as the relationship commands exchange it:
// the write payload and the two views (the link itself, and the link seen from one end).

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"
#include "shapes/briefs.h"

namespace quillory {

struct RelationshipPayload {
  int64_t source_person_id = 0;
  int64_t target_person_id = 0;
  std::string relation_type;
  std::optional<int64_t> strength;
  std::optional<std::string> direction;
  std::optional<std::string> notes;
  bool operator==(const RelationshipPayload&) const = default;
};

struct RelationshipView {
  int64_t id = 0;
  int64_t source_person_id = 0;
  int64_t target_person_id = 0;
  std::string relation_type;
  int64_t strength = 0;
  std::string direction;
  std::optional<std::string> notes;
  std::optional<int64_t> evidence_interaction_id;
  std::string created_at;
  std::string updated_at;
  std::optional<PersonTitleBrief> source_person;
  std::optional<PersonTitleBrief> target_person;
  bool operator==(const RelationshipView&) const = default;
};

struct PersonRelationshipView {
  int64_t id = 0;
  std::string relation_type;
  int64_t strength = 0;
  std::string direction;
  PersonTitleBrief other_person;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
  bool operator==(const PersonRelationshipView&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, RelationshipPayload& out);
void write_json(const RelationshipView& view, std::string& out);
void write_json(const PersonRelationshipView& view, std::string& out);

}  // namespace quillory
