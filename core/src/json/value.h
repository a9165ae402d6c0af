#pragma once

// The JSON value model shared by the whole program.
//
// Numbers are held as their exact decimal text and never as a binary value: a file that
// says 1.50 or -0 is written back byte for byte. Objects are member lists. Two orders
// matter: values read from JSON text by parse_json_value() and every object stored in a
// workspace file are sorted by key bytes with each key once (a later member wins); typed
// answers (views) keep the order in which they were built. sort_members() turns the
// second kind into the first.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillory::json {

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

// A number's text, in JSON number grammar.
struct Number {
  std::string text;
  bool operator==(const Number&) const = default;
};

enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

class Value {
 public:
  // Defined after Member: the variant's special members need Member complete (clang is
  // strict about it).
  Value();  // null
  Value(std::nullptr_t);
  Value(bool b);
  Value(Number n);
  Value(std::string s);
  Value(std::string_view s);
  Value(const char* s);
  Value(Array a);
  Value(Object o);
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  static Value number(std::string text);
  static Value integer(int64_t v);
  static Value unsigned_integer(uint64_t v);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_number() const { return type() == Type::Number; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  bool as_bool() const { return std::get<bool>(v_); }
  const std::string& number_text() const { return std::get<Number>(v_).text; }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }

  // Object lookup: the last member with this key, or null when absent or not an object.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, bool, Number, std::string, Array, Object> v_;
};

struct Member {
  std::string key;
  Value value;
  bool operator==(const Member&) const = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : v_(b) {}
inline Value::Value(Number n) : v_(std::move(n)) {}
inline Value::Value(std::string s) : v_(std::move(s)) {}
inline Value::Value(std::string_view s) : v_(std::string(s)) {}
inline Value::Value(const char* s) : v_(std::string(s)) {}
inline Value::Value(Array a) : v_(std::move(a)) {}
inline Value::Value(Object o) : v_(std::move(o)) {}
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;
inline Value Value::number(std::string text) { return Value(Number{std::move(text)}); }

// Byte order of keys (unsigned comparison, a prefix first).
inline bool key_less(std::string_view a, std::string_view b) { return a < b; }

// Stable sort by key bytes; of members with equal keys only the last is kept. Not recursive.
void sort_members(Object& object);
// Recursively sorts every object inside the value.
void sort_members_deep(Value& value);
bool is_sorted_unique(const Object& object);

// Map-style access to a sorted object: binary search, insertion keeps the order,
// an existing key is replaced.
const Value* sorted_find(const Object& object, std::string_view key);
void sorted_insert(Object& object, std::string key, Value value);
// Removes the key; answers the removed value or null-without-effect.
bool sorted_remove(Object& object, std::string_view key, Value* removed = nullptr);

// Number classes decided by the text alone: "." or an exponent makes a float text.
bool is_float_text(std::string_view number_text);

}  // namespace quillory::json
