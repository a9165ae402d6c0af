#pragma once

// The YAML value model of a Markdown frontmatter: null, boolean, 64-bit integer, binary64
// float, string, sequence, mapping and tagged value. A mapping keeps its entries in the
// order read and its keys may be any value. An integer is held as Int when it fits a
// signed 64-bit value and as UInt only above that, so that equal numbers are equal values.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillory::yaml {

class Value;
struct Entry;
struct Tagged;
using Sequence = std::vector<Value>;
using Mapping = std::vector<Entry>;

enum class Kind : uint8_t { Null, Bool, Int, UInt, Float, String, Sequence, Mapping, Tagged };

// A tag and the node it marks. The node lives on the heap because a Value holds Tagged.
struct Tagged {
  std::string tag;
  std::unique_ptr<Value> node;

  Tagged(std::string t, Value v);
  Tagged(const Tagged& other);
  Tagged(Tagged&&) noexcept = default;
  Tagged& operator=(const Tagged& other);
  Tagged& operator=(Tagged&&) noexcept = default;
  ~Tagged();
};

class Value {
 public:
  // Defined below Entry: the variant's members need Entry complete.
  Value();  // null
  Value(std::nullptr_t);
  Value(bool b);
  Value(double d);
  Value(std::string s);
  Value(std::string_view s);
  Value(const char* s);
  Value(Sequence s);
  Value(Mapping m);
  Value(Tagged t);
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  static Value integer(int64_t v) { return Value(Int{v}); }
  // Held as Int when the value fits one.
  static Value unsigned_integer(uint64_t v);
  static Value tagged(std::string tag, Value node) { return Value(Tagged(std::move(tag), std::move(node))); }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_int() const { return kind() == Kind::Int; }
  bool is_uint() const { return kind() == Kind::UInt; }
  bool is_float() const { return kind() == Kind::Float; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_sequence() const { return kind() == Kind::Sequence; }
  bool is_mapping() const { return kind() == Kind::Mapping; }
  bool is_tagged() const { return kind() == Kind::Tagged; }
  // Null, boolean, number or string.
  bool is_scalar() const { return kind() <= Kind::String; }

  bool as_bool() const { return std::get<bool>(v_); }
  int64_t as_int() const { return std::get<Int>(v_).v; }
  uint64_t as_uint() const { return std::get<UInt>(v_).v; }
  double as_float() const { return std::get<double>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Sequence& as_sequence() const { return std::get<Sequence>(v_); }
  Sequence& as_sequence() { return std::get<Sequence>(v_); }
  const Mapping& as_mapping() const { return std::get<Mapping>(v_); }
  Mapping& as_mapping() { return std::get<Mapping>(v_); }
  const Tagged& as_tagged() const { return std::get<Tagged>(v_); }
  Tagged& as_tagged() { return std::get<Tagged>(v_); }

  // Equality of YAML values: floats compare by their bits, except that every NaN equals
  // every NaN (so 0.0 and -0.0 differ); integers by value; mappings entry by entry in order.
  bool operator==(const Value& other) const;

 private:
  struct Int {
    int64_t v;
  };
  struct UInt {
    uint64_t v;
  };
  explicit Value(Int i);
  explicit Value(UInt u);

  std::variant<std::monostate, bool, Int, UInt, double, std::string, Sequence, Mapping, Tagged> v_;
};

struct Entry {
  Value key;
  Value value;
  bool operator==(const Entry&) const = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : v_(b) {}
inline Value::Value(double d) : v_(d) {}
inline Value::Value(std::string s) : v_(std::move(s)) {}
inline Value::Value(std::string_view s) : v_(std::string(s)) {}
inline Value::Value(const char* s) : v_(std::string(s)) {}
inline Value::Value(Sequence s) : v_(std::move(s)) {}
inline Value::Value(Mapping m) : v_(std::move(m)) {}
inline Value::Value(Tagged t) : v_(std::move(t)) {}
inline Value::Value(Int i) : v_(i) {}
inline Value::Value(UInt u) : v_(u) {}
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

// A hash consistent with operator==, for finding repeated mapping keys.
uint64_t hash_value(const Value& value);

}  // namespace quillory::yaml
