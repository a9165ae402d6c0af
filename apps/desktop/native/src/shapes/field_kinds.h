#pragma once

// The value kinds of payload and view fields: how one JSON value is read into a member and
// how a member is written. A kind is an empty type with two static functions,
//   std::optional<std::string> read(const json::Value& value, V& out);  // failure text
//   void write(const V& value, std::string& out);                       // compact JSON
// and a field picks its kind from the member's type (default_kind_t) unless the shape names
// another one with `.as(...)`. A kind of one's own plugs in the same way and also says what
// the page sees, `static TypeRef type();` (shapes/type_ref.h). Null handling of optional
// members is the field's business, not the kind's.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/timestamp.h"
#include "base/uuid.h"
#include "json/value.h"
#include "model/envelope.h"
#include "shapes/type_ref.h"

namespace quillory::shapes::kind {

// A JSON string, unchanged; expects "a string".
struct Text {
  static std::optional<std::string> read(const json::Value& value, std::string& out);
  static void write(const std::string& value, std::string& out);
};

// A JSON number written as an integer literal; expects "i64".
struct Int64 {
  static std::optional<std::string> read(const json::Value& value, int64_t& out);
  static void write(int64_t value, std::string& out);
};

// Digits only, 0 to 255; expects "u8".
struct UInt8 {
  static std::optional<std::string> read(const json::Value& value, uint8_t& out);
  static void write(uint8_t value, std::string& out);
};

// Digits only, 0 to 4294967295; expects "u32".
struct UInt32 {
  static std::optional<std::string> read(const json::Value& value, uint32_t& out);
  static void write(uint32_t value, std::string& out);
};

// Digits only, 0 to 18446744073709551615; expects "u64".
struct UInt64 {
  static std::optional<std::string> read(const json::Value& value, uint64_t& out);
  static void write(uint64_t value, std::string& out);
};

// true or false; expects "a boolean".
struct Boolean {
  static std::optional<std::string> read(const json::Value& value, bool& out);
  static void write(bool value, std::string& out);
};

// Only the 36-character lowercase hyphenated text; expects "a string", then the UUID
// parser's reason or "canonical UUID must use lowercase hyphenated text". Written canonical.
struct CanonicalUuid {
  static std::optional<std::string> read(const json::Value& value, Uuid& out);
  static void write(const Uuid& value, std::string& out);
};

// Any form the UUID parser reads (32 digits, hyphenated, braced, URN; either case);
// expects "a formatted UUID string"; a refused text gives "UUID parsing failed: " and the
// parser's reason. Written canonical.
struct AnyFormUuid {
  static std::optional<std::string> read(const json::Value& value, Uuid& out);
  static void write(const Uuid& value, std::string& out);
};

// RFC 3339 text with an offset, kept in UTC; expects "an RFC 3339 formatted date and time
// string", then the date-time parser's reason.
struct DateTime {
  static std::optional<std::string> read(const json::Value& value, Timestamp& out);
  static void write(const Timestamp& value, std::string& out);
};

// Any JSON value, taken as it is; written with every object's members in key byte order.
struct FreeJson {
  static std::optional<std::string> read(const json::Value& value, json::Value& out);
  static void write(const json::Value& value, std::string& out);
};

// A byte array (see shapes/byte_array.h); expects "a sequence", elements "u8".
struct Bytes {
  static std::optional<std::string> read(const json::Value& value, std::vector<uint8_t>& out);
  static void write(const std::vector<uint8_t>& value, std::string& out);
};

// A list whose elements are read and written by the element kind K; expects "a sequence".
template <class K>
struct ListOf {
  template <class V>
  static std::optional<std::string> read(const json::Value& value, std::vector<V>& out) {
    if (!value.is_array()) return invalid_type_message(value, "a sequence");
    const json::Array& items = value.as_array();
    out.clear();
    out.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (auto failure = K::read(items[i], out[i])) return failure;
    }
    return std::nullopt;
  }
  template <class V>
  static void write(const std::vector<V>& items, std::string& out) {
    out.push_back('[');
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out.push_back(',');
      K::write(items[i], out);
    }
    out.push_back(']');
  }
};

// An element of a list that may be none: null, or a value of kind K.
template <class K>
struct OrNull {
  template <class V>
  static std::optional<std::string> read(const json::Value& value, std::optional<V>& out) {
    if (value.is_null()) {
      out.reset();
      return std::nullopt;
    }
    out.emplace();
    return K::read(value, *out);
  }
  template <class V>
  static void write(const std::optional<V>& value, std::string& out) {
    if (!value) {
      out += "null";
      return;
    }
    K::write(*value, out);
  }
};

// A type with a shape (or a hand-written pair) of its own, found by argument-dependent
// lookup: read_json(const json::Value&, S&) and write_json(const S&, std::string&), declared
// in the type's header. An enumeration with a write_json plugs in the same way.
template <class S>
struct Nested {
  static std::optional<std::string> read(const json::Value& value, S& out) {
    return read_json(value, out);
  }
  static void write(const S& value, std::string& out) { write_json(value, out); }
};

// The kind a member type gets when the shape names none.
template <class V> struct Default { using type = Nested<V>; };
template <> struct Default<std::string> { using type = Text; };
template <> struct Default<int64_t> { using type = Int64; };
template <> struct Default<uint8_t> { using type = UInt8; };
template <> struct Default<uint32_t> { using type = UInt32; };
template <> struct Default<uint64_t> { using type = UInt64; };
template <> struct Default<bool> { using type = Boolean; };
template <> struct Default<Uuid> { using type = CanonicalUuid; };
template <> struct Default<Timestamp> { using type = DateTime; };
template <> struct Default<json::Value> { using type = FreeJson; };
template <> struct Default<std::vector<uint8_t>> { using type = Bytes; };
template <class V> struct Default<std::vector<V>> { using type = ListOf<typename Default<V>::type>; };
template <class V> struct Default<std::optional<V>> { using type = OrNull<typename Default<V>::type>; };

template <class V>
using default_kind_t = typename Default<V>::type;

}  // namespace quillory::shapes::kind

namespace quillory::shapes {

// What the page sees of a value of kind K.
template <class K>
struct KindType {
  static TypeRef get() { return K::type(); }
};
template <class K>
TypeRef kind_type() {
  return KindType<K>::get();
}
template <>
struct KindType<kind::Text> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Text); }
};
template <>
struct KindType<kind::CanonicalUuid> : KindType<kind::Text> {};
template <>
struct KindType<kind::AnyFormUuid> : KindType<kind::Text> {};
template <>
struct KindType<kind::DateTime> : KindType<kind::Text> {};
template <>
struct KindType<kind::Int64> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Number); }
};
template <>
struct KindType<kind::UInt8> : KindType<kind::Int64> {};
template <>
struct KindType<kind::UInt32> : KindType<kind::Int64> {};
template <>
struct KindType<kind::UInt64> : KindType<kind::Int64> {};
template <>
struct KindType<kind::Boolean> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Boolean); }
};
template <>
struct KindType<kind::FreeJson> {
  static TypeRef get() { return TypeRef::of(TypeRef::Kind::Unknown); }
};
template <>
struct KindType<kind::Bytes> {
  static TypeRef get() { return TypeRef::wrapping(TypeRef::Kind::List, TypeRef::of(TypeRef::Kind::Number)); }
};
template <class K>
struct KindType<kind::ListOf<K>> {
  static TypeRef get() { return TypeRef::wrapping(TypeRef::Kind::List, kind_type<K>()); }
};
template <class K>
struct KindType<kind::OrNull<K>> {
  static TypeRef get() { return TypeRef::wrapping(TypeRef::Kind::OrNull, kind_type<K>()); }
};
template <class S>
struct KindType<kind::Nested<S>> {
  static TypeRef get() { return type_of<S>(); }
};

}  // namespace quillory::shapes
