/*
 * Reads a write request and its precondition back from JSON values into the model types. Each
 * record reader checks that the value is an object, then hands its members to read_fields with a
 * table of FieldSlot entries, one per member name, each writing straight into the output struct.
 * The two tagged enums, MutationValue and WritePrecondition, go through read_tagged instead,
 * driven by a TaggedEnum descriptor that names the tag, the content key and the variants. A
 * field's value is copied and normalized before it is stored, while the body is read as plain
 * text.
 */
#include "model/mutation_reading.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "model/envelope.h"

namespace quillory {
namespace {

using json::Member;
using json::Object;
using json::Value;

// read_unsigned is given UINT32_MAX as the bound, so 4294967296 fails with "invalid value: integer
// `4294967296`, expected u32" and the narrowing cast below never loses bits.
Fault read_u32_field(const Value& value, uint32_t& out) {
  auto read = read_unsigned(value, UINT32_MAX, "u32");
  if (!read.ok()) return std::move(read).error();
  out = static_cast<uint32_t>(read.value());
  return std::nullopt;
}

// Only a JSON string is accepted; a number such as 5 fails with "invalid type: integer `5`,
// expected a string".
Fault read_text_field(const Value& value, std::string& out) {
  if (!value.is_string()) return read_invalid_type(value, "a string");
  out = value.as_string();
  return std::nullopt;
}

// Only the canonical form is accepted here, and its parse fault is passed on bare, so an
// upper-case envelope id fails with just "canonical UUID must use lowercase hyphenated text",
// unlike read_uuid in the queued reader, which adds a prefix.
Fault read_canonical_uuid_field(const Value& value, Uuid& out) {
  if (!value.is_string()) return read_invalid_type(value, "a string");
  auto uuid = Uuid::parse_canonical(value.as_string());
  if (!uuid.ok()) return std::move(uuid).error();
  out = uuid.value();
  return std::nullopt;
}

// The members of a record, or the fault for a value that is no object.
const Object* record_members(const Value& value, std::string_view expectation, Fault& fault) {
  // The returned pointer refers into `value`, so it is valid only while that value lives; on null
  // the caller returns `fault` as it stands.
  if (value.is_object()) return &value.as_object();
  fault = read_invalid_type(value, expectation);
  return nullptr;
}

Fault read_envelope(const Value& value, EntityEnvelope& out) {
  Fault fault;
  // The expectation names the struct, which gives texts such as "invalid type: sequence, expected
  // struct EntityEnvelope".
  const Object* members = record_members(value, "struct EntityEnvelope", fault);
  if (members == nullptr) return fault;
  // Each slot's lambda writes its member straight into `out`, so when a later member fails, `out`
  // may already hold the members read before it.
  FieldSlot slots[] = {
      {"schema_version", [&](const Value& v) { return read_u32_field(v, out.schema_version); }},
      {"type", [&](const Value& v) { return read_text_field(v, out.type); }},
      {"id", [&](const Value& v) { return read_canonical_uuid_field(v, out.id); }},
      {"revision", [&](const Value& v) { return read_u64_field(v, out.revision); }},
      {"updated_at", [&](const Value& v) { return read_time_field(v, out.updated_at); }},
      {"updated_by", [&](const Value& v) { return read_canonical_uuid_field(v, out.updated_by); }},
  };
  return read_fields(*members, slots);
}

Fault read_version(const Value& value, EntityVersion& out) {
  Fault fault;
  const Object* members = record_members(value, "struct EntityVersion", fault);
  if (members == nullptr) return fault;
  FieldSlot slots[] = {
      {"revision", [&](const Value& v) { return read_u64_field(v, out.revision); }},
      {"content_hash", [&](const Value& v) { return read_text_field(v, out.content_hash); }},
  };
  return read_fields(*members, slots);
}

// An enum written as {"<tag>": "<variant>", "<content>": <value>}, where one variant carries
// a value and the others carry none (the content left out or null).
struct TaggedEnum {
  std::string_view type_name;                 // "MutationValue"
  std::string_view tag_key;                   // "action"
  std::string_view content_key;               // "value"
  std::span<const std::string_view> names;    // as written: "preserve", ...
  std::span<const std::string_view> idents;   // in messages: "Preserve", ...
  // An index into both `names` and `idents`. Both descriptors below use 1, so "set" and "matches"
  // are the variants that must carry a value.
  size_t with_content;                        // the variant that carries a value
};

// The order must follow the numbering of MutationValue::Action, because read_mutation_value casts
// the matched index straight to that enum: 0 is Preserve, 1 is Set and 2 is Remove.
constexpr std::array<std::string_view, 3> kActionNames = {"preserve", "set", "remove"};
constexpr std::array<std::string_view, 3> kActionIdents = {"Preserve", "Set", "Remove"};
constexpr TaggedEnum kMutationValue = {"MutationValue", "action", "value", kActionNames, kActionIdents, 1};
// The same rule holds for WritePrecondition::Kind: 0 is Absent and 1 is Matches, which
// read_write_precondition relies on.
constexpr std::array<std::string_view, 2> kConditionNames = {"absent", "matches"};
constexpr std::array<std::string_view, 2> kConditionIdents = {"Absent", "Matches"};
constexpr TaggedEnum kPrecondition = {"WritePrecondition", "condition", "version", kConditionNames,
                                      kConditionIdents, 1};

// Reads the variant into `variant` and hands the carried value to read_content. The tag
// and the content may come in either order; they are taken as they come, so the fault met
// first is the one reported.
Fault read_tagged(const Value& value, const TaggedEnum& e, size_t& variant,
                  const std::function<Fault(const Value&)>& read_content) {
  Fault fault;
  // The expectation gives texts such as "invalid type: integer `5`, expected adjacently tagged
  // enum MutationValue".
  const Object* members = record_members(value, "adjacently tagged enum " + std::string(e.type_name), fault);
  if (members == nullptr) return fault;
  // `next` walks the members only once across all calls to next_relevant, skipping every name
  // other than the two keys, so unknown members are never taken for repeats.
  size_t next = 0;
  auto next_relevant = [&]() -> const Member* {
    while (next < members->size()) {
      const Member& m = (*members)[next++];
      if (m.key == e.tag_key || m.key == e.content_key) return &m;
    }
    return nullptr;
  };
  auto is_tag = [&](const Member* m) { return m->key == e.tag_key; };
  auto read_tag = [&](const Value& tag) -> Fault {
    // A tag that is no string gets the expectation "string or map", so "action":1 fails with
    // "expected string or map".
    if (!tag.is_string()) return read_invalid_type(tag, "string or map");
    for (size_t i = 0; i < e.names.size(); ++i) {
      if (e.names[i] == tag.as_string()) {
        variant = i;
        return std::nullopt;
      }
    }
    // Names are compared exactly, so "keep" fails with "unknown variant `keep`, expected one of
    // `preserve`, `set`, `remove`"; with the two condition names the list reads "expected `absent`
    // or `matches`".
    return unknown_variant_message(tag.as_string(), e.names);
  };
  auto finish = [&](const Value* content) -> Fault {
    // For the variant that carries a value, a missing content is "missing field `value`" (or
    // `version`). For any other variant, a null content counts as left out, and any other value
    // names the unit variant, as in "expected unit variant MutationValue::Preserve".
    if (variant == e.with_content) {
      if (content == nullptr) return missing_field_message(e.content_key);
      return read_content(*content);
    }
    if (content != nullptr && !content->is_null()) {
      return read_invalid_type(*content, "unit variant " + std::string(e.type_name) + "::" +
                                             std::string(e.idents[variant]));
    }
    return std::nullopt;
  };
  // After the tag and the content, any further tag or content is a repeat.
  auto no_more = [&]() -> Fault {
    const Member* extra = next_relevant();
    if (extra == nullptr) return std::nullopt;
    return duplicate_field_message(is_tag(extra) ? e.tag_key : e.content_key);
  };

  // Two orders are handled. With the tag first, {"action":"set","value":1} reads the tag, then the
  // content, then checks that nothing relevant follows. With the content first, the tag must be
  // the second relevant member, so {"value":1,"value":2,"action":"set"} fails at the second member
  // with "duplicate field `value`". The content is read only after the tag, because how it is read
  // depends on the variant.
  const Member* first = next_relevant();
  // An object holding neither key reports the tag as missing, not the content.
  if (first == nullptr) return missing_field_message(e.tag_key);
  const Member* second = nullptr;
  if (is_tag(first)) {
    if (Fault f = read_tag(first->value)) return f;
    second = next_relevant();
    // A lone tag: finish decides whether the variant needed a value.
    if (second == nullptr) return finish(nullptr);
    if (is_tag(second)) return duplicate_field_message(e.tag_key);
    if (Fault f = finish(&second->value)) return f;
    return no_more();
  }
  second = next_relevant();
  // A content with no tag after it reports the tag, so {"value":1} gives "missing field `action`".
  if (second == nullptr) return missing_field_message(e.tag_key);
  if (!is_tag(second)) return duplicate_field_message(e.content_key);
  if (Fault f = read_tag(second->value)) return f;
  if (Fault f = finish(&first->value)) return f;
  return no_more();
}

// A field's value as the reader of a JSON value would hold it: objects sorted by key with
// the last of a repeated key kept, and integers rebuilt from their value, which changes
// only minus zero.
void normalize_field_value(Value& value) {
  // Only the exact text "-0" is replaced; "-0.0", "1.50" and "1E2" keep their text.
  if (value.is_number()) {
    if (value.number_text() == "-0") value = Value::number("0");
  } else if (value.is_array()) {
    for (Value& element : value.as_array()) normalize_field_value(element);
  } else if (value.is_object()) {
    // Members are sorted before the recursion, so nested values are normalized in their final
    // order. By the rule above, {"z":-0,"y":[...],"z":2} comes out as {"y":[...],"z":2}.
    json::sort_members(value.as_object());
    for (Member& member : value.as_object()) normalize_field_value(member.value);
  }
}

template <typename T>
Fault read_mutation_value(const Value& value, MutationValue<T>& out,
                          const std::function<Fault(const Value&, T&)>& read_payload) {
  // `payload` stays default-built when the variant carries no value, so a Preserve or Remove
  // always stores T{}.
  size_t variant = 0;
  T payload{};
  Fault fault = read_tagged(value, kMutationValue, variant,
                            [&](const Value& content) { return read_payload(content, payload); });
  if (fault) return fault;
  // The cast relies on kActionNames following Action's numbering.
  out.action = static_cast<typename MutationValue<T>::Action>(variant);
  out.value = std::move(payload);
  return std::nullopt;
}

Fault read_field_changes(const Value& value, EntityMutation& out) {
  if (!value.is_object()) return read_invalid_type(value, "a map");
  // Any JSON value is taken as the payload; only the copy is normalized, and the input value is
  // left as it was.
  const std::function<Fault(const Value&, Value&)> read_any = [](const Value& content, Value& payload) -> Fault {
    payload = content;
    normalize_field_value(payload);
    return std::nullopt;
  };
  for (const Member& member : value.as_object()) {
    FieldMutation change;
    if (Fault fault = read_mutation_value(member.value, change, read_any)) return fault;
    out.set_field(member.key, std::move(change));  // a repeated name keeps its last change
  }
  return std::nullopt;
}

Fault read_body(const Value& value, BodyMutation& out) {
  // The body's payload must be a string, so {"action":"set","value":5} fails with "expected a
  // string".
  return read_mutation_value<std::string>(value, out, read_text_field);
}

}  // namespace

// Bounded at UINT64_MAX, so 18446744073709551615 is read and 18446744073709551616 fails with
// "expected u64".
Fault read_u64_field(const Value& value, uint64_t& out) {
  auto read = read_unsigned(value, UINT64_MAX, "u64");
  if (!read.ok()) return std::move(read).error();
  out = read.value();
  return std::nullopt;
}

// The parse takes offsets as well: "2024-05-01T10:30:00+02:00" reads as the same instant as
// "2024-05-01T08:30:00Z", as the queued tests show.
Fault read_time_field(const Value& value, Timestamp& out) {
  if (!value.is_string()) return read_invalid_type(value, "an RFC 3339 formatted date and time string");
  auto time = Timestamp::parse_rfc3339(value.as_string());
  if (!time.ok()) return std::move(time).error();
  out = time.value();
  return std::nullopt;
}

Fault read_entity_mutation(const Value& value, EntityMutation& out) {
  Fault fault;
  const Object* members = record_members(value, "struct EntityMutation", fault);
  if (members == nullptr) return fault;
  // The `fields` slot gets the whole mutation, so that set_field keeps the change list sorted and
  // free of repeats as entries arrive.
  FieldSlot slots[] = {
      {"envelope", [&](const Value& v) { return read_envelope(v, out.envelope); }},
      {"fields", [&](const Value& v) { return read_field_changes(v, out); }},
      {"body", [&](const Value& v) { return read_body(v, out.body); }},
  };
  return read_fields(*members, slots);
}

Fault read_write_precondition(const Value& value, WritePrecondition& out) {
  size_t variant = 0;
  EntityVersion version;
  Fault fault = read_tagged(value, kPrecondition, variant,
                            [&](const Value& content) { return read_version(content, version); });
  if (fault) return fault;
  out.kind = static_cast<WritePrecondition::Kind>(variant);
  // The version is kept only for Matches (index 1). Absent stores a default EntityVersion, so the
  // result never holds a version left over from the content.
  out.version = variant == 1 ? std::move(version) : EntityVersion{};
  return std::nullopt;
}

}  // namespace quillory
