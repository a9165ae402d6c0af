// The queued write as the cache keeps it: compact JSON text, and the strict reader that
// takes it back. The reader first reads the text with positions, holding every member
// except "operation" as a JSON value; the variant's fields are then read from those values,
// so their faults carry no position.

#include "model/queued_operation.h"

#include <array>
#include <cstdint>
#include <optional>

#include "json/cursor.h"
#include "json/writer.h"
#include "model/mutation_reading.h"
#include "model/strict_reading.h"

namespace quillory {
namespace {

using json::Cursor;
using json::Member;
using json::Object;
using json::ParseError;
using json::Value;

// The index order matters: read_variant takes 0 as the entity write, 2 as the removal and anything
// else as the tombstone.
constexpr std::array<std::string_view, 3> kOperationNames = {"write_entity", "write_tombstone",
                                                             "remove_attachment"};

// Begins with a comma, so it is used only after the "operation" member, which each writer puts
// first.
void write_member_name(std::string_view name, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
}

void write_entity(const WriteEntityOperation& op, std::string& out) {
  // Members go out in a fixed order. The reader accepts any order, but the tests compare these
  // texts byte for byte.
  out += "{\"operation\":\"write_entity\"";
  write_member_name("kind", out);
  json::write_string(entity_type_name(op.kind), out);
  write_member_name("mutation", out);
  write_entity_mutation_json(op.mutation, out);
  write_member_name("precondition", out);
  write_precondition_json(op.precondition, out);
  out += '}';
}

void write_tombstone(const WriteTombstoneOperation& op, std::string& out) {
  out += "{\"operation\":\"write_tombstone\"";
  write_member_name("kind", out);
  json::write_string(entity_type_name(op.kind), out);
  write_member_name("entity_id", out);
  json::write_string(op.entity_id.to_string(), out);
  write_member_name("revision", out);
  // The revision is written as a bare decimal integer, which read_u64_field reads back up to the
  // largest u64.
  out += std::to_string(op.revision);
  write_member_name("updated_at", out);
  json::write_string(op.updated_at.to_rfc3339(), out);
  write_member_name("updated_by", out);
  json::write_string(op.updated_by.to_string(), out);
  write_member_name("precondition", out);
  write_precondition_json(op.precondition, out);
  // Written last and only when present, so a tombstone without a file gives the same text as one
  // written before this member was known.
  if (op.remove_attachment) {
    write_member_name("remove_attachment", out);
    json::write_string(op.remove_attachment->to_string(), out);
  }
  out += '}';
}

void write_removal(const RemoveAttachmentOperation& op, std::string& out) {
  out += "{\"operation\":\"remove_attachment\"";
  write_member_name("name", out);
  json::write_string(op.name.to_string(), out);
  out += '}';
}

// The text read so far: which variant, and the other members in text order.
struct TaggedMembers {
  // The index into kOperationNames given by the "operation" member.
  size_t variant = 0;
  // All other members in text order, repeats kept, so that read_fields can see them and report
  // duplicates.
  Object members;
};

Result<size_t, ParseError> read_operation_name(Cursor& cursor) {
  auto next = cursor.peek_value();
  if (!next.ok()) return std::move(next).error();
  // Only a string can name the variant; a number or an object is a type fault with the expectation
  // "variant identifier".
  if (next.value() != '"') return read_type_fault(cursor, "variant identifier");
  auto name = cursor.parse_string();
  if (!name.ok()) return std::move(name).error();
  for (size_t i = 0; i < kOperationNames.size(); ++i) {
    if (kOperationNames[i] == name.value()) return i;
  }
  // Names are matched exactly, so "WRITE_ENTITY" is unknown. The position stands after the name,
  // at column 16 for {"operation":"x".
  return cursor.error_here(unknown_variant_message(name.value(), kOperationNames));
}

Result<TaggedMembers, ParseError> read_tagged_members(Cursor& cursor) {
  auto next = cursor.peek_value();
  if (!next.ok()) return std::move(next).error();
  if (next.value() != '{') {
    return read_type_fault(cursor, "internally tagged enum QueuedWorkspaceOperation");
  }
  if (auto opened = cursor.begin_object(); !opened.ok()) return std::move(opened).error();
  TaggedMembers tagged;
  bool have_operation = false;
  std::string key;
  for (;;) {
    auto more = cursor.next_key(key);
    if (!more.ok()) return std::move(more).error();
    if (!more.value()) break;
    // A repeated "operation" is refused as soon as its key is read, before its colon, so the
    // second value is never parsed.
    if (key == "operation" && have_operation) {
      cursor.peek();  // the fault stands after the key and the blanks that follow it
      return cursor.error_here(duplicate_field_message(key));
    }
    if (auto colon = cursor.member_colon(); !colon.ok()) return std::move(colon).error();
    // The tag's value is read straight from the text, so its faults carry a position, and it is
    // not stored among the members.
    if (key == "operation") {
      auto variant = read_operation_name(cursor);
      if (!variant.ok()) return std::move(variant).error();
      tagged.variant = variant.value();
      have_operation = true;
      continue;
    }
    // Every other member is held as a parsed value whatever its name; read_fields later ignores
    // the names it does not know.
    auto value = cursor.parse_value();
    if (!value.ok()) return std::move(value).error();
    tagged.members.push_back(Member{key, std::move(value).value()});
  }
  // With no "operation", the fault is placed after the closing brace: for
  // {"kind":"person","mutation":{},"precondition":{}} that is column 49, the length of the text.
  if (!have_operation) {
    (void)cursor.end_object();  // the closing brace is next; the fault stands after it
    return cursor.error_here(missing_field_message("operation"));
  }
  if (auto closed = cursor.end_object(); !closed.ok()) return std::move(closed).error();
  return tagged;
}

Fault read_kind(const Value& value, EntityType& out) {
  // A kind that is no string gets "expected string or map". A string is looked up by its exact
  // JSON name, so "PERSON" and "relationshiptype" are unknown variants.
  if (!value.is_string()) return read_invalid_type(value, "string or map");
  auto kind = entity_type_from_json_name(value.as_string());
  if (!kind.ok()) return std::move(kind).error();
  out = kind.value();
  return std::nullopt;
}

enum class UuidText : uint8_t {
  Any,        // any standard text: the canonical rule does not apply to a tombstone's ids
  Canonical,  // a file name: only the canonical text names an attachment
};

Fault read_uuid(const Value& value, UuidText form, Uuid& out) {
  if (!value.is_string()) return read_invalid_type(value, "a formatted UUID string");
  auto uuid = form == UuidText::Canonical ? Uuid::parse_canonical(value.as_string())
                                          : Uuid::parse(value.as_string());
  // Parse faults get the prefix "UUID parsing failed: ", so "../secret" gives "UUID parsing
  // failed: invalid character: found `.` at 0".
  if (!uuid.ok()) return "UUID parsing failed: " + uuid.error();
  out = uuid.value();
  return std::nullopt;
}

Result<QueuedWorkspaceOperation, std::string> read_variant(const TaggedMembers& tagged) {
  // The variant picks the slot table, and members of other variants are ignored: a tombstone
  // holding "mutation" still fails on its first missing field, `entity_id`.
  if (tagged.variant == 2) {
    RemoveAttachmentOperation op;
    FieldSlot slots[] = {
        {"name", [&](const Value& v) { return read_uuid(v, UuidText::Canonical, op.name); }},
    };
    // This fault carries no position, because the members are already values.
    if (Fault fault = read_fields(tagged.members, slots)) return std::move(*fault);
    return QueuedWorkspaceOperation(std::move(op));
  }
  if (tagged.variant == 0) {
    WriteEntityOperation op;
    FieldSlot slots[] = {
        {"kind", [&](const Value& v) { return read_kind(v, op.kind); }},
        {"mutation", [&](const Value& v) { return read_entity_mutation(v, op.mutation); }},
        {"precondition", [&](const Value& v) { return read_write_precondition(v, op.precondition); }},
    };
    if (Fault fault = read_fields(tagged.members, slots)) return std::move(*fault);
    return QueuedWorkspaceOperation(std::move(op));
  }
  // Index 1: the tombstone.
  WriteTombstoneOperation op;
  FieldSlot slots[] = {
      {"kind", [&](const Value& v) { return read_kind(v, op.kind); }},
      {"entity_id", [&](const Value& v) { return read_uuid(v, UuidText::Any, op.entity_id); }},
      {"revision", [&](const Value& v) { return read_u64_field(v, op.revision); }},
      {"updated_at", [&](const Value& v) { return read_time_field(v, op.updated_at); }},
      {"updated_by", [&](const Value& v) { return read_uuid(v, UuidText::Any, op.updated_by); }},
      {"precondition", [&](const Value& v) { return read_write_precondition(v, op.precondition); }},
      {"remove_attachment",
       [&](const Value& v) {
         // Unlike the other slots, this member may be left out: a tombstone read without it keeps
         // remove_attachment empty, and the optional is emplaced only when the member is read.
         return read_uuid(v, UuidText::Canonical, op.remove_attachment.emplace());
       },
       false, true},
  };
  if (Fault fault = read_fields(tagged.members, slots)) return std::move(*fault);
  return QueuedWorkspaceOperation(std::move(op));
}

}  // namespace

std::string write_queued_operation_json(const QueuedWorkspaceOperation& operation) {
  std::string out;
  // Dispatch on the held alternative; the last branch uses std::get, which holds because the
  // variant has exactly three alternatives.
  if (const auto* entity = std::get_if<WriteEntityOperation>(&operation)) {
    write_entity(*entity, out);
  } else if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    write_tombstone(*tombstone, out);
  } else {
    write_removal(std::get<RemoveAttachmentOperation>(operation), out);
  }
  return out;
}

Result<QueuedWorkspaceOperation, std::string> parse_queued_operation_json(std::string_view text) {
  json::ReadOptions options;
  options.sort_objects = false;  // repeated names must stay visible
  Cursor cursor(text, options);
  // The whole object is read from the text first; only then are the variant's fields checked
  // against the held values.
  auto tagged = read_tagged_members(cursor);
  if (!tagged.ok()) return tagged.error().message();
  // read_variant runs before finish, so a text with both a field fault and trailing characters
  // reports the field fault.
  auto operation = read_variant(tagged.value());
  if (!operation.ok()) return std::move(operation).error();
  // finish refuses anything but blanks after the object, such as " x" or a second {}.
  if (auto end = cursor.finish(); !end.ok()) return end.error().message();
  return std::move(operation).value();
}

}  // namespace quillory
