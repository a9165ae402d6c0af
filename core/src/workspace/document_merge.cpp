#include "workspace/document_merge.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "storage/path_components.h"

namespace quillory {

namespace {

bool is_integer_text(std::string_view text) {
  return text.find_first_of(".eE") == std::string_view::npos;
}

bool integer_texts_equal(std::string_view a, std::string_view b) {
  auto normalise = [](std::string_view text, bool& negative) {
    negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    size_t first = text.find_first_not_of('0');
    text = first == std::string_view::npos ? std::string_view("0") : text.substr(first);
    if (text == "0") negative = false;
    return text;
  };
  bool a_negative = false;
  bool b_negative = false;
  std::string_view a_rest = normalise(a, a_negative);
  std::string_view b_rest = normalise(b, b_negative);
  return a_rest == b_rest && a_negative == b_negative;
}

// The binary64 value of a float text, rounded as usual; values beyond the range read as
// infinity or zero, as they round. None for text that is no number.
std::optional<double> read_double(const std::string& text) {
  double value = 0.0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ptr != end) return std::nullopt;
  if (ec == std::errc()) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // from_chars leaves the value unset when out of range; strtod rounds it to infinity or
  // towards zero. Number texts are plain ASCII, so the locale's decimal point is no issue
  // unless it differs from ".", in which case the text does not read at all.
  char* parsed_end = nullptr;
  errno = 0;
  double rounded = std::strtod(text.c_str(), &parsed_end);
  if (parsed_end != text.c_str() + text.size()) return std::nullopt;
  return rounded;
}

bool numbers_equal(const std::string& a, const std::string& b) {
  bool a_integer = is_integer_text(a);
  bool b_integer = is_integer_text(b);
  if (a_integer != b_integer) return false;
  if (a_integer) return integer_texts_equal(a, b);
  std::optional<double> a_value = read_double(a);
  std::optional<double> b_value = read_double(b);
  if (a_value && b_value) return *a_value == *b_value;
  return a == b;
}

// The last member of that key, as a lookup of the object would answer it.
const json::Value* find_member(const json::Object& object, std::string_view key) {
  for (auto it = object.rbegin(); it != object.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

bool objects_equal(const json::Object& a, const json::Object& b) {
  if (a.size() != b.size()) return false;
  // Stored objects are sorted, which allows a binary search.
  bool sorted = json::is_sorted_unique(b);
  for (const json::Member& member : a) {
    const json::Value* other =
        sorted ? json::sorted_find(b, member.key) : find_member(b, member.key);
    if (other == nullptr || !json_values_equal(member.value, *other)) return false;
  }
  return true;
}

bool ends_in_md(std::string_view path) {
  std::string_view name = path_file_name(path);
  size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "md";
}

}  // namespace

EntityDocument merge_mutation(const EntityMutation& mutation, const EntityDocument* current) {
  EntityDocument merged;
  merged.envelope = mutation.envelope;
  if (current != nullptr) merged.fields = current->fields;
  for (const FieldChange& change : mutation.fields) {
    switch (change.change.action) {
      case FieldMutation::Action::Preserve:
        break;
      case FieldMutation::Action::Set:
        json::sorted_insert(merged.fields, change.key, change.change.value);
        break;
      case FieldMutation::Action::Remove:
        json::sorted_remove(merged.fields, change.key);
        break;
    }
  }
  switch (mutation.body.action) {
    case BodyMutation::Action::Preserve:
      if (current != nullptr) merged.body = current->body;
      break;
    case BodyMutation::Action::Set:
      merged.body = mutation.body.value;
      break;
    case BodyMutation::Action::Remove:
      break;
  }
  return merged;
}

bool documents_equal(const EntityDocument& a, const EntityDocument& b,
                     std::string_view target_path) {
  if (a.envelope.schema_version != b.envelope.schema_version) return false;
  if (a.envelope.type != b.envelope.type) return false;
  if (a.envelope.id != b.envelope.id) return false;
  if (!objects_equal(a.fields, b.fields)) return false;
  if (ends_in_md(target_path)) {
    return a.body.value_or(std::string()) == b.body.value_or(std::string());
  }
  return a.body == b.body;
}

bool json_values_equal(const json::Value& a, const json::Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::Type::Null:
      return true;
    case json::Type::Bool:
      return a.as_bool() == b.as_bool();
    case json::Type::Number:
      return numbers_equal(a.number_text(), b.number_text());
    case json::Type::String:
      return a.as_string() == b.as_string();
    case json::Type::Array: {
      const json::Array& left = a.as_array();
      const json::Array& right = b.as_array();
      if (left.size() != right.size()) return false;
      for (size_t i = 0; i < left.size(); ++i) {
        if (!json_values_equal(left[i], right[i])) return false;
      }
      return true;
    }
    case json::Type::Object:
      return objects_equal(a.as_object(), b.as_object());
  }
  return false;
}

}  // namespace quillory
