/*
 * Implements the value model's out-of-line parts: integer construction as decimal text, lookup by
 * key, equality, and helpers that keep an object sorted by key bytes with each key once.
 * sort_members() first asks is_sorted_unique() and only sorts and drops duplicates when that
 * fails; sort_members_deep() applies it to every nested object. The sorted_* functions require
 * that sorted, unique order, since they locate a key by binary search through lower_bound_key().
 */
#include "json/value.h"

#include <algorithm>

namespace quillory::json {

// std::to_string gives the exact decimal, so -42 becomes "-42" and no binary rounding reaches the
// number text.
Value Value::integer(int64_t v) { return number(std::to_string(v)); }

Value Value::unsigned_integer(uint64_t v) { return number(std::to_string(v)); }

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const Object& members = as_object();
  // The last member wins, as it does when text with a repeated key is read.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

Value* Value::find(std::string_view key) {
  // The const overload does the search; the pointer it answers points into this non-const value,
  // so removing const is allowed.
  return const_cast<Value*>(static_cast<const Value&>(*this).find(key));
}

// Variant equality: types must match first, then contents; numbers compare as text, so 1.0 and 1
// differ.
bool Value::operator==(const Value& other) const { return v_ == other.v_; }

bool is_sorted_unique(const Object& object) {
  // Keys must strictly increase; two equal neighbours fail through key_less, so a repeated key
  // counts as unsorted.
  for (size_t i = 1; i < object.size(); ++i) {
    const std::string& before = object[i - 1].key;
    const std::string& after = object[i].key;
    // Neighbouring keys mostly differ in their first byte, which settles it without a call.
    if (!before.empty() && !after.empty() && before[0] != after[0]) {
      if (static_cast<unsigned char>(before[0]) > static_cast<unsigned char>(after[0])) return false;
      continue;
    }
    // Reached when first bytes match or a key is empty; "a" then "ab" passes because a prefix
    // sorts first, while "a" then "a" fails.
    if (!key_less(before, after)) return false;
  }
  return true;
}

void sort_members(Object& object) {
  if (is_sorted_unique(object)) return;
  // A stable sort keeps equal keys in their original order, so the last of each run is the member
  // that came last.
  std::stable_sort(object.begin(), object.end(), [](const Member& a, const Member& b) {
    return key_less(a.key, b.key);
  });
  // Equal keys now stand together in their original order; keep the last of each run.
  size_t out = 0;
  for (size_t i = 0; i < object.size(); ++i) {
    // A member followed by one with the same key is dropped; sorted keys b, b keep only the
    // second.
    if (i + 1 < object.size() && object[i + 1].key == object[i].key) continue;
    if (out != i) object[out] = std::move(object[i]);
    ++out;
  }
  // Members from out onward are moved-from leftovers of the compaction.
  object.erase(object.begin() + static_cast<std::ptrdiff_t>(out), object.end());
}

void sort_members_deep(Value& value) {
  if (value.is_array()) {
    for (Value& element : value.as_array()) sort_members_deep(element);
  } else if (value.is_object()) {
    Object& members = value.as_object();
    sort_members(members);
    for (Member& member : members) sort_members_deep(member.value);
  }
}

namespace {

Object::const_iterator lower_bound_key(const Object& object, std::string_view key) {
  return std::lower_bound(object.begin(), object.end(), key,
                          [](const Member& m, std::string_view k) { return key_less(m.key, k); });
}

}  // namespace

const Value* sorted_find(const Object& object, std::string_view key) {
  // Finds the first member whose key is not less than key; only an exact match is a hit.
  auto it = lower_bound_key(object, key);
  if (it != object.end() && it->key == key) return &it->value;
  return nullptr;
}

void sorted_insert(Object& object, std::string key, Value value) {
  // Turns the const iterator into a mutable one by its offset, since lower_bound_key takes a const
  // object.
  auto pos = object.begin() + (lower_bound_key(object, key) - object.cbegin());
  if (pos != object.end() && pos->key == key) {
    pos->value = std::move(value);
    return;
  }
  // Inserting at the lower bound keeps the keys in order.
  object.insert(pos, Member{std::move(key), std::move(value)});
}

bool sorted_remove(Object& object, std::string_view key, Value* removed) {
  auto pos = object.begin() + (lower_bound_key(object, key) - object.cbegin());
  if (pos == object.end() || pos->key != key) return false;
  if (removed != nullptr) *removed = std::move(pos->value);
  object.erase(pos);
  return true;
}

bool is_float_text(std::string_view number_text) {
  // Any '.', 'e' or 'E' marks a float, so "-0" and long integer text stay integer text.
  return number_text.find_first_of(".eE") != std::string_view::npos;
}

}  // namespace quillory::json
