/*
 * Builds and converts entity mutations, in which each field and the body carries one of preserve,
 * set or remove, and writes them as compact JSON text. set_field and find_field binary-search
 * fields by json::key_less and rely on it being sorted with unique keys, which set_field itself
 * keeps. document_to_mutation fills fields directly without set_field, so materialize_mutation and
 * write_entity_mutation_json sort again rather than trusting the stored order.
 */
#include "model/mutation.h"

#include <algorithm>

#include "json/writer.h"

namespace quillory {
namespace {

// Field values are JSON object values, whose members go out sorted by key bytes.
void write_value(const json::Value& value, std::string& out) {
  // Nested objects inside a field value come out with members sorted, whatever order they were
  // stored in.
  json::WriteOptions options;
  options.sort_keys = true;
  json::write(value, out, options);
}

// Only Set writes a value member, always after action; write_payload decides how that value is
// rendered.
template <typename T, typename WriteValue>
void write_mutation_value(const MutationValue<T>& mutation, std::string& out,
                          WriteValue write_payload) {
  using Action = typename MutationValue<T>::Action;
  switch (mutation.action) {
    case Action::Preserve:
      out += "{\"action\":\"preserve\"}";
      return;
    case Action::Set:
      out += "{\"action\":\"set\",\"value\":";
      write_payload(mutation.value, out);
      out += '}';
      return;
    case Action::Remove:
      out += "{\"action\":\"remove\"}";
      return;
  }
}

// Compares by json::key_less, the same order the writer sorts by, so lookups and output agree.
bool key_before(const FieldChange& change, std::string_view key) {
  return json::key_less(change.key, key);
}

}  // namespace

// Replaces the change of an existing key, otherwise inserts at the sorted position: with keys a
// and c, setting b lands between them.
void EntityMutation::set_field(std::string key, FieldMutation change) {
  auto it = std::lower_bound(fields.begin(), fields.end(), std::string_view(key), key_before);
  if (it != fields.end() && it->key == key) {
    it->change = std::move(change);
  } else {
    fields.insert(it, FieldChange{std::move(key), std::move(change)});
  }
}

// The pointer stays valid only until fields next changes, since an insert may move the vector's
// storage.
const FieldMutation* EntityMutation::find_field(std::string_view key) const {
  auto it = std::lower_bound(fields.begin(), fields.end(), key, key_before);
  if (it != fields.end() && it->key == key) return &it->change;
  return nullptr;
}

// Every field becomes Set, and an absent body becomes Remove rather than Preserve, so the mutation
// states the document's full content.
EntityMutation document_to_mutation(const EntityDocument& document) {
  EntityMutation mutation;
  mutation.envelope = document.envelope;
  mutation.fields.reserve(document.fields.size());
  for (const json::Member& member : document.fields) {
    mutation.fields.push_back({member.key, FieldMutation::set(member.value)});
  }
  mutation.body = document.body ? BodyMutation::set(*document.body) : BodyMutation::remove();
  return mutation;
}

// Preserve and Remove both yield no member.
std::optional<json::Member> mutation_field_to_value(const FieldChange& change) {
  if (!change.change.is_set()) return std::nullopt;
  return json::Member{change.key, change.change.value};
}

EntityDocument materialize_mutation(const EntityMutation& mutation) {
  EntityDocument document;
  document.envelope = mutation.envelope;
  for (const FieldChange& change : mutation.fields) {
    if (auto member = mutation_field_to_value(change)) document.fields.push_back(std::move(*member));
  }
  // The fields are a map: keep them sorted and unique even if the entries were not.
  if (!json::is_sorted_unique(document.fields)) json::sort_members(document.fields);
  // A body marked Preserve or Remove leaves the document without a body.
  if (mutation.body.is_set()) document.body = mutation.body.value;
  return document;
}

void write_field_mutation_json(const FieldMutation& value, std::string& out) {
  write_mutation_value(value, out, write_value);
}

void write_body_mutation_json(const BodyMutation& value, std::string& out) {
  write_mutation_value(value, out,
                       [](const std::string& text, std::string& o) { json::write_string(text, o); });
}

void write_entity_mutation_json(const EntityMutation& mutation, std::string& out) {
  out += "{\"envelope\":";
  write_envelope_json(mutation.envelope, out);
  out += ",\"fields\":{";
  // The entries form a map: byte order of the key, each key once with its last change.
  std::vector<const FieldChange*> entries;
  entries.reserve(mutation.fields.size());
  for (const FieldChange& change : mutation.fields) entries.push_back(&change);
  // stable_sort keeps equal keys in push order, so in a run of one key the last entry is the last
  // change made, and the loop writes only that one. Example: b set, a set, b remove sorts to a, b
  // set, b remove and writes a and b remove.
  std::stable_sort(entries.begin(), entries.end(), [](const FieldChange* a, const FieldChange* b) {
    return json::key_less(a->key, b->key);
  });
  bool first = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i + 1 < entries.size() && entries[i + 1]->key == entries[i]->key) continue;
    if (!first) out += ',';
    first = false;
    json::write_string(entries[i]->key, out);
    out += ':';
    write_field_mutation_json(entries[i]->change, out);
  }
  out += "},\"body\":";
  write_body_mutation_json(mutation.body, out);
  out += '}';
}

void write_entity_version_json(const EntityVersion& version, std::string& out) {
  out += "{\"revision\":";
  out += std::to_string(version.revision);
  out += ",\"content_hash\":";
  json::write_string(version.content_hash, out);
  out += '}';
}

void write_precondition_json(const WritePrecondition& precondition, std::string& out) {
  // Absent carries no version; Matches nests the revision and content hash.
  switch (precondition.kind) {
    case WritePrecondition::Kind::Absent:
      out += "{\"condition\":\"absent\"}";
      return;
    case WritePrecondition::Kind::Matches:
      out += "{\"condition\":\"matches\",\"version\":";
      write_entity_version_json(precondition.version, out);
      out += '}';
      return;
  }
}

}  // namespace quillory
