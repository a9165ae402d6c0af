#include "typegen/typescript.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <typeindex>
#include <utility>

#include "dispatch/command_binding.h"
#include "dispatch/record_access.h"
#include "model/entity_type.h"
#include "shapes/envelope_writers.h"
#include "shapes/shape_registry.h"

namespace quillory::typegen {
namespace {

using shapes::FieldInfo;
using shapes::TypeInfo;
using shapes::TypeRef;

// The two generic envelopes, declared in shapes/envelope_writers.h; registered here, where
// they are printed, since no other file of theirs need be linked.
const shapes::Registered kEnvelopes(kMutationResultShape<shapes::TypeParameter>,
                                    kPageShape<shapes::TypeParameter>);

std::string cpp_name(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

bool is_identifier(std::string_view key) {
  if (key.empty()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string property(std::string_view key) {
  if (is_identifier(key)) return std::string(key);
  std::string quoted = "\"";
  for (char c : key) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool mentions_parameter(const TypeRef& type) {
  if (type.kind == TypeRef::Kind::Parameter) return true;
  for (const TypeRef& argument : type.arguments) {
    if (mentions_parameter(argument)) return true;
  }
  return false;
}

bool is_generic(const TypeInfo& info) {
  for (const FieldInfo& field : info.fields) {
    if (mentions_parameter(field.type)) return true;
  }
  return false;
}

// Which way a type's values travel: sent by the page (arguments), received by it (answers).
enum Direction : uint8_t { kIn = 1, kOut = 2 };

// The types the rows reach, the ways they travel, and what went wrong on the way.
class Collector {
 public:
  void visit(const TypeRef& type, const std::string& where, Direction direction) {
    for (const TypeRef& argument : type.arguments) visit(argument, where, direction);
    if (type.kind != TypeRef::Kind::Named) return;
    uint8_t& ways = ways_[type.type];
    if ((ways & direction) != 0) return;
    const bool first = ways == 0;
    ways |= direction;
    const TypeInfo* info = shapes::find_type(type.type);
    if (info == nullptr) {
      if (first) {
        problems_.push_back(where + ": " + cpp_name(type.type) +
                            " has no registered shape (shapes/shape_registry.h)");
      }
      return;
    }
    auto [named, fresh] = by_name_.try_emplace(std::string(info->name), info);
    if (!fresh && named->second != info) {
      problems_.push_back("the name " + std::string(info->name) + " is given to both " +
                          cpp_name(named->second->type) + " and " + cpp_name(info->type));
    }
    for (const FieldInfo& field : info->fields) {
      visit(field.type, std::string(info->name) + "." + std::string(field.key), direction);
    }
  }

  const std::map<std::string, const TypeInfo*>& by_name() const { return by_name_; }
  uint8_t ways(std::type_index type) const {
    auto found = ways_.find(type);
    return found == ways_.end() ? 0 : found->second;
  }
  std::vector<std::string>& problems() { return problems_; }

 private:
  std::map<std::type_index, uint8_t> ways_;
  std::map<std::string, const TypeInfo*> by_name_;
  std::vector<std::string> problems_;
};

std::string print(const TypeRef& type) {
  switch (type.kind) {
    case TypeRef::Kind::Number: return "number";
    case TypeRef::Kind::Text: return "string";
    case TypeRef::Kind::Boolean: return "boolean";
    case TypeRef::Kind::Null: return "null";
    case TypeRef::Kind::Unknown: return "unknown";
    case TypeRef::Kind::Parameter: return "T";
    case TypeRef::Kind::List: {
      const std::string element = print(type.arguments.at(0));
      return element.find(' ') == std::string::npos ? element + "[]" : "(" + element + ")[]";
    }
    case TypeRef::Kind::OrNull: {
      const std::string element = print(type.arguments.at(0));
      if (element == "null" || element == "unknown" || element.ends_with(" | null")) return element;
      return element + " | null";
    }
    case TypeRef::Kind::OneOf: {
      std::string out;
      for (size_t i = 0; i < type.arguments.size(); ++i) {
        if (i > 0) out += " | ";
        out += print(type.arguments[i]);
      }
      return out;
    }
    case TypeRef::Kind::Named: {
      const TypeInfo* info = shapes::find_type(type.type);
      std::string out(info != nullptr ? info->name : "unknown");
      if (!type.arguments.empty()) {
        out += '<';
        for (size_t i = 0; i < type.arguments.size(); ++i) {
          if (i > 0) out += ", ";
          out += print(type.arguments[i]);
        }
        out += '>';
      }
      return out;
    }
  }
  return "unknown";
}

// A key the page may leave out of what it sends, or may not find in what it receives.
bool optional_key(const FieldInfo& field, uint8_t ways) {
  return ((ways & kIn) != 0 && field.optional_in) || ((ways & kOut) != 0 && field.optional_out);
}

void print_declaration(const TypeInfo& info, uint8_t ways, std::string& out) {
  const std::string name(info.name);
  if (!info.literal.empty()) {
    out += "export type " + name + " = " + std::string(info.literal) + ";\n";
    return;
  }
  if (info.fields.empty()) {
    out += "export type " + name + " = Record<string, never>;\n";
    return;
  }
  out += "export interface " + name + (is_generic(info) ? "<T>" : "") + " {\n";
  for (const FieldInfo& field : info.fields) {
    out += "  " + property(field.key) + (optional_key(field, ways) ? "?: " : ": ") + print(field.type) +
           ";\n";
  }
  out += "}\n";
}

std::string quoted_kind(EntityType kind) {
  return "\"" + std::string(page_kind_name(kind)) + "\"";
}

std::string print_kinds(RecordKinds kinds) {
  std::string out = "[";
  for (EntityType kind : kAllEntityTypes) {
    if (!kinds.has(kind)) continue;
    if (out.size() > 1) out += ", ";
    out += quoted_kind(kind);
  }
  return out + "]";
}

// The record kinds of every row, under the names the page's queries use.
void print_record_kinds(std::span<const CommandDefinition> rows, std::string& out) {
  out += "/** A kind of workspace record, by the name the page's queries and change events use. */\n";
  out += "export type RecordKind =";
  for (EntityType kind : kAllEntityTypes) out += "\n  | " + quoted_kind(kind);
  out += ";\n\n";
  out +=
      "/**\n"
      " * The record kinds each command reads (a change to one of them can change its answer) and\n"
      " * writes (a tombstone counts as the kind it deletes, an attachment as an archive).\n"
      " */\n"
      "export const COMMAND_RECORD_KINDS = {\n";
  for (const CommandDefinition& row : rows) {
    out += "  " + property(row.name) + ": { reads: " + print_kinds(row.access.reads) +
           ", writes: " + print_kinds(row.access.writes) + " },\n";
  }
  out +=
      "} as const satisfies {\n"
      "  [K in keyof CommandMap]: { reads: readonly RecordKind[]; writes: readonly RecordKind[] };\n"
      "};\n";
}

std::string print_arguments(const CommandDefinition& row, const CommandTypes& types) {
  if (row.arguments.empty()) return "NoArgs";
  std::string out = "{ ";
  for (size_t i = 0; i < row.arguments.size(); ++i) {
    if (i > 0) out += "; ";
    const ArgSpec& argument = row.arguments[i];
    out += property(argument.key) + (argument.optional ? "?: " : ": ") + print(types.arguments.at(i));
  }
  return out + " }";
}

}  // namespace

Result<std::string, std::vector<std::string>> print_command_types(
    std::span<const CommandDefinition> rows) {
  std::vector<CommandTypes> types;
  types.reserve(rows.size());
  Collector collector;
  for (const CommandDefinition& row : rows) {
    types.push_back(row.types != nullptr ? row.types() : CommandTypes{{}, {}, false});
    const CommandTypes& row_types = types.back();
    if (!row_types.built) continue;
    if (row_types.arguments.size() != row.arguments.size()) {
      collector.problems().push_back(std::string(row.name) + ": the keys and the body's arguments differ");
      continue;
    }
    for (size_t i = 0; i < row_types.arguments.size(); ++i) {
      collector.visit(row_types.arguments[i],
                      std::string(row.name) + "(" + std::string(row.arguments[i].key) + ")", kIn);
    }
    collector.visit(row_types.result, std::string(row.name), kOut);
  }
  if (!collector.problems().empty()) return std::move(collector.problems());

  std::string out =
      "// The native commands' arguments and results, printed by quillory_typegen from the\n"
      "// command rows and the registered shapes. Do not edit: rebuild it with\n"
      "//   cmake --build <build folder> --target generated_commands\n\n";
  for (const auto& [name, info] : collector.by_name()) {
    print_declaration(*info, collector.ways(info->type), out);
    out += '\n';
  }
  out += "export type NoArgs = Record<string, never>;\n\n";
  out += "export interface CommandMap {\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const CommandDefinition& row = rows[i];
    out += "  " + property(row.name) + ": ";
    if (!types[i].built) {
      out += "{ args: unknown; result: unknown };\n";
      continue;
    }
    out += "{ args: " + print_arguments(row, types[i]) + "; result: " + print(types[i].result) + " };\n";
  }
  out += "}\n\n";
  print_record_kinds(rows, out);
  return out;
}

}  // namespace quillory::typegen
