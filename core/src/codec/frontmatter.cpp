/*
 * Converts between the YAML value of a Markdown frontmatter and the JSON value of an entity; both
 * directions recurse over the tree and move out of their argument. Reading turns every scalar key
 * into text and sorts each object's members. Writing turns JSON number texts into 64-bit integers
 * or binary64 floats, and folds a one-member object keyed by a local tag back into a tagged node.
 * This lets tags survive a round trip. Reading reports plain strings, while writing reports
 * validation errors.
 */
#include "codec/frontmatter.h"

#include <cmath>

#include "json/number_text.h"
#include "yaml/scalar.h"
#include "yaml/writer.h"  // is_local_tag

namespace quillory {
namespace {

// Messages for numbers that json_to_yaml_value cannot represent, distinct from the range and
// finiteness messages of frontmatter_numbers.
constexpr std::string_view kIntegerNotConvertible = "Workspace Format 1 整数无法转换为 YAML Frontmatter。";
constexpr std::string_view kFloatNotConvertible = "Workspace Format 1 浮点数无法转换为 IEEE-754 binary64。";

// A bool key becomes "true" or "false", integers become decimal text, and floats use
// yaml::float_text, so the YAML key 1.5 becomes "1.5". Null, collection and tagged keys set ok to
// false. A string key is moved out, leaving the entry's key empty.
std::string key_text(yaml::Value& key, bool& ok) {
  ok = true;
  switch (key.kind()) {
    case yaml::Kind::String: return std::move(key.as_string());
    case yaml::Kind::Bool: return key.as_bool() ? "true" : "false";
    case yaml::Kind::Int: return std::to_string(key.as_int());
    case yaml::Kind::UInt: return std::to_string(key.as_uint());
    case yaml::Kind::Float: return yaml::float_text(key.as_float());
    default: ok = false; return {};
  }
}

}  // namespace

Result<json::Value, std::string> frontmatter_to_json_value(yaml::Value value) {
  switch (value.kind()) {
    case yaml::Kind::Null: return json::Value();
    case yaml::Kind::Bool: return json::Value(value.as_bool());
    case yaml::Kind::Int: return json::Value::integer(value.as_int());
    case yaml::Kind::UInt: return json::Value::unsigned_integer(value.as_uint());
    case yaml::Kind::Float:
      // A JSON number has no text for these; the number check refuses them before here.
      if (!std::isfinite(value.as_float())) return "float " + yaml::float_text(value.as_float()) + " is not finite";
      return json::Value::number(yaml::float_text(value.as_float()));
    case yaml::Kind::String: return json::Value(std::move(value.as_string()));
    case yaml::Kind::Sequence: {
      json::Array array;
      array.reserve(value.as_sequence().size());
      for (yaml::Value& item : value.as_sequence()) {
        auto converted = frontmatter_to_json_value(std::move(item));
        // The first error is returned at once, and the partly built array is dropped.
        if (!converted) return std::move(converted).error();
        array.push_back(std::move(converted).value());
      }
      return json::Value(std::move(array));
    }
    case yaml::Kind::Mapping: {
      json::Object object;
      object.reserve(value.as_mapping().size());
      for (yaml::Entry& entry : value.as_mapping()) {
        bool ok = false;
        std::string key = key_text(entry.key, ok);
        if (!ok) return std::string("key must be a string");
        auto converted = frontmatter_to_json_value(std::move(entry.value));
        if (!converted) return std::move(converted).error();
        object.push_back(json::Member{std::move(key), std::move(converted).value()});
      }
      // Sorting comes after key conversion, so keys that collide only as text are settled here.
      // For example, "1: int" followed by "'1': string" gives {"1":"string"}, as the tests show.
      json::sort_members(object);
      return json::Value(std::move(object));
    }
    case yaml::Kind::Tagged: {
      yaml::Tagged& tagged = value.as_tagged();
      // The key gets exactly one leading "!": "!date" stays as it is, while a resolved tag without
      // one, such as "tag:yaml.org,2002:str", gets "!" prepended.
      std::string key = tagged.tag.starts_with('!') ? std::move(tagged.tag) : "!" + tagged.tag;
      auto converted = frontmatter_to_json_value(std::move(*tagged.node));
      if (!converted) return std::move(converted).error();
      json::Object object;
      object.push_back(json::Member{std::move(key), std::move(converted).value()});
      return json::Value(std::move(object));
    }
  }
  // Reached only for a kind that no case handles, and yields null.
  return json::Value();
}

Result<yaml::Value> json_to_yaml_value(json::Value value) {
  switch (value.type()) {
    case json::Type::Null: return yaml::Value();
    case json::Type::Bool: return yaml::Value(value.as_bool());
    case json::Type::String: return yaml::Value(std::move(value.as_string()));
    case json::Type::Number: {
      const std::string& text = value.number_text();
      // A float text goes through binary64, so 1e-400 becomes 0.0 and 1e400 is refused as not
      // finite. An integer text tries i64 first, then u64: 18446744073709551615 fits only u64, and
      // 18446744073709551616 fits neither.
      if (json::is_float_text(text)) {
        double d = json::double_from_number_text(text);
        if (!std::isfinite(d)) return CommandError::validation(std::string(kFloatNotConvertible));
        return yaml::Value(d);
      }
      if (auto i = json::i64_from_number_text(text)) return yaml::Value::integer(*i);
      if (auto u = json::u64_from_number_text(text)) return yaml::Value::unsigned_integer(*u);
      return CommandError::validation(std::string(kIntegerNotConvertible));
    }
    case json::Type::Array: {
      yaml::Sequence sequence;
      sequence.reserve(value.as_array().size());
      for (json::Value& item : value.as_array()) {
        auto converted = json_to_yaml_value(std::move(item));
        if (!converted) return std::move(converted).error();
        sequence.push_back(std::move(converted).value());
      }
      return yaml::Value(std::move(sequence));
    }
    case json::Type::Object: {
      json::Object& object = value.as_object();
      yaml::Mapping mapping;
      mapping.reserve(object.size());
      for (json::Member& member : object) {
        auto converted = json_to_yaml_value(std::move(member.value));
        if (!converted) return std::move(converted).error();
        mapping.push_back(yaml::Entry{yaml::Value(std::move(member.key)), std::move(converted).value()});
      }
      // The written tag must read back as this very key, and a node carries one tag only.
      if (mapping.size() == 1 && mapping[0].key.is_string() && yaml::is_local_tag(mapping[0].key.as_string()) &&
          !mapping[0].value.is_tagged()) {
        return yaml::Value::tagged(std::move(mapping[0].key.as_string()), std::move(mapping[0].value));
      }
      return yaml::Value(std::move(mapping));
    }
  }
  return yaml::Value();
}

}  // namespace quillory
