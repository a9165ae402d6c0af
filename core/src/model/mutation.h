#pragma once

// Write requests: what each field and the body are to hold after the write, and what the
// file must look like before it.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/document.h"

namespace quillory {

template <typename T>
struct MutationValue {
  enum class Action : uint8_t { Preserve = 0, Set = 1, Remove = 2 };
  Action action = Action::Preserve;
  T value{};  // meaningful only for Set

  static MutationValue preserve() { return {Action::Preserve, T{}}; }
  static MutationValue set(T v) { return {Action::Set, std::move(v)}; }
  static MutationValue remove() { return {Action::Remove, T{}}; }
  bool is_set() const { return action == Action::Set; }
  bool operator==(const MutationValue&) const = default;
};

using FieldMutation = MutationValue<json::Value>;
using BodyMutation = MutationValue<std::string>;

struct FieldChange {
  std::string key;
  FieldMutation change;
  bool operator==(const FieldChange&) const = default;
};

struct EntityMutation {
  EntityEnvelope envelope;
  std::vector<FieldChange> fields;  // sorted by key bytes, each key once
  BodyMutation body;
  bool operator==(const EntityMutation&) const = default;

  // Sets or replaces one field change, keeping the order.
  void set_field(std::string key, FieldMutation change);
  const FieldMutation* find_field(std::string_view key) const;
};

struct WritePrecondition {
  enum class Kind : uint8_t { Absent = 0, Matches = 1 };
  Kind kind = Kind::Absent;
  EntityVersion version;  // meaningful only for Matches

  static WritePrecondition absent() { return {Kind::Absent, {}}; }
  static WritePrecondition matches(EntityVersion v) { return {Kind::Matches, std::move(v)}; }
  bool operator==(const WritePrecondition&) const = default;
};

EntityMutation document_to_mutation(const EntityDocument& document);
EntityDocument materialize_mutation(const EntityMutation& mutation);
// One entry of `fields`: the pair when Set, nothing otherwise.
std::optional<json::Member> mutation_field_to_value(const FieldChange& change);

// Compact JSON writers.
void write_field_mutation_json(const FieldMutation& value, std::string& out);
void write_body_mutation_json(const BodyMutation& value, std::string& out);
void write_entity_mutation_json(const EntityMutation& mutation, std::string& out);
void write_entity_version_json(const EntityVersion& version, std::string& out);
void write_precondition_json(const WritePrecondition& precondition, std::string& out);

}  // namespace quillory
