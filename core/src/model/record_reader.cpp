/*
 * Reads one record out of a JSON value against a list of field descriptors, so every record type
 * shares the same rules and error texts. read_record sends an object to read_object, which matches
 * by key, and an array to read_array, which matches by position; any other value gets an
 * invalid-type message. Each field's read callback stores the value and answers an error text or
 * nothing, and the first error stops the reading. store_text_into makes such a callback that holds
 * its target string by reference, so that string must outlive the callback.
 */
#include "model/record_reader.h"

#include <cstdint>
#include <vector>

#include "model/envelope.h"

namespace quillory {
namespace {

// For example, prefix "missing field " and key "format" give "missing field `format`".
std::string in_backquotes(std::string_view prefix, std::string_view key) {
  std::string out(prefix);
  out += '`';
  out += key;
  out += '`';
  return out;
}

// Which fields were met. Records have a handful, so a word of flags usually does and
// reading a record allocates nothing for it.
class SeenFields {
 public:
  // Up to 64 fields use the bits of few_ and leave many_ empty, while more fields switch to the
  // vector; operator[] and set choose the storage by whether many_ is empty, and the index must
  // stay below count.
  explicit SeenFields(size_t count) {
    if (count > 64) many_.resize(count, false);
  }
  bool operator[](size_t i) const { return many_.empty() ? ((few_ >> i) & 1) != 0 : many_[i]; }
  void set(size_t i) {
    if (many_.empty()) {
      few_ |= uint64_t{1} << i;
    } else {
      many_[i] = true;
    }
  }

 private:
  uint64_t few_ = 0;
  std::vector<bool> many_;
};

std::optional<std::string> read_object(const json::Object& object,
                                       std::span<const RecordField> fields) {
  SeenFields seen(fields.size());
  for (const json::Member& member : object) {
    // fields.size() means no field has this key, and such unknown members are skipped.
    size_t index = fields.size();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].key == member.key) {
        index = i;
        break;
      }
    }
    if (index == fields.size()) continue;
    // The duplicate check comes before the read, so a second occurrence is refused without storing
    // its value again.
    if (seen[index]) return in_backquotes("duplicate field ", member.key);
    seen.set(index);
    if (auto failure = fields[index].read(member.value)) return failure;
  }
  // Missing fields are checked only after every member has passed, so a bad value or a duplicate
  // is reported before a missing field, and the first gap in declared order wins.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && !fields[i].optional) return in_backquotes("missing field ", fields[i].key);
  }
  return std::nullopt;
}

std::optional<std::string> read_array(const json::Array& array, std::string_view name,
                                      std::span<const RecordField> fields) {
  // The array form needs an element at the position of every field, optional ones included: 4
  // elements against 5 fields stop at i = 4 with "invalid length 4, expected struct
  // WorkspaceManifest with 5 elements".
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i >= array.size()) {
      return "invalid length " + std::to_string(array.size()) + ", expected struct " +
             std::string(name) + " with " + std::to_string(fields.size()) + " elements";
    }
    if (auto failure = fields[i].read(array[i])) return failure;
  }
  // Extra elements are reported only after all the declared positions have read without error.
  if (array.size() > fields.size()) {
    return "invalid length " + std::to_string(array.size()) + ", expected fewer elements in array";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_record(const json::Value& value, std::string_view name,
                                       std::span<const RecordField> fields) {
  if (value.is_object()) return read_object(value.as_object(), fields);
  if (value.is_array()) return read_array(value.as_array(), name, fields);
  // Strings, numbers, booleans and null all end here.
  return invalid_type_message(value, "struct " + std::string(name));
}

std::function<std::optional<std::string>(const json::Value&)> store_text_into(std::string& target) {
  // A value that is not a string leaves target unchanged.
  return [&target](const json::Value& value) -> std::optional<std::string> {
    if (!value.is_string()) return invalid_type_message(value, "a string");
    target = value.as_string();
    return std::nullopt;
  };
}

}  // namespace quillory
