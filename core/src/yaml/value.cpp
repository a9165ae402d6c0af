/*
 * Holds the out-of-line parts of the YAML value model: deep copies of tagged nodes, the folding of
 * unsigned integers into Int when they fit, equality, and a hash that agrees with that equality.
 * Equality and hashing both recurse through sequences, mappings and tagged nodes. Both treat
 * floats as bit patterns with all NaNs merged, so any two values that compare equal also hash
 * equal, as repeated-key detection needs.
 */
#include "yaml/value.h"

#include <bit>
#include <cmath>
#include <functional>

namespace quillory::yaml {

Tagged::Tagged(std::string t, Value v) : tag(std::move(t)), node(std::make_unique<Value>(std::move(v))) {}
// A unique_ptr cannot be copied, so each copy clones the node onto its own heap allocation;
// changing a copy's node never touches the original.
Tagged::Tagged(const Tagged& other) : tag(other.tag), node(std::make_unique<Value>(*other.node)) {}
Tagged& Tagged::operator=(const Tagged& other) {
  if (this != &other) {
    tag = other.tag;
    node = std::make_unique<Value>(*other.node);
  }
  return *this;
}
Tagged::~Tagged() = default;

// Int and UInt sit at different variant indexes and operator== rejects values whose indexes
// differ. So 5 must be held as Int here to equal Value::integer(5); only values above INT64_MAX
// become UInt.
Value Value::unsigned_integer(uint64_t v) {
  if (v <= static_cast<uint64_t>(INT64_MAX)) return Value(Int{static_cast<int64_t>(v)});
  return Value(UInt{v});
}

namespace {

bool same_float(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

uint64_t mix(uint64_t h, uint64_t v) {
  // splitmix64 finaliser over the running hash.
  uint64_t x = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

bool Value::operator==(const Value& other) const {
  // kind() is the variant index, so one index check covers both the kind and, for integers, the
  // Int/UInt split.
  if (v_.index() != other.v_.index()) return false;
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return as_bool() == other.as_bool();
    case Kind::Int: return as_int() == other.as_int();
    case Kind::UInt: return as_uint() == other.as_uint();
    case Kind::Float: return same_float(as_float(), other.as_float());
    case Kind::String: return as_string() == other.as_string();
    // Vector equality calls Value and Entry equality element by element, which recurses through
    // nested collections.
    case Kind::Sequence: return as_sequence() == other.as_sequence();
    case Kind::Mapping: return as_mapping() == other.as_mapping();
    case Kind::Tagged:
      return as_tagged().tag == other.as_tagged().tag && *as_tagged().node == *other.as_tagged().node;
  }
  return false;
}

uint64_t hash_value(const Value& value) {
  // Seeding with the kind keeps, for example, null and false apart even when the mixed-in value
  // would be the same.
  uint64_t h = static_cast<uint64_t>(value.kind());
  switch (value.kind()) {
    case Kind::Null: break;
    case Kind::Bool: h = mix(h, value.as_bool()); break;
    case Kind::Int: h = mix(h, static_cast<uint64_t>(value.as_int())); break;
    case Kind::UInt: h = mix(h, value.as_uint()); break;
    case Kind::Float: {
      double d = value.as_float();
      // Every NaN hashes as one fixed bit pattern because same_float treats all NaNs as equal;
      // other floats hash by their bits, as they compare.
      h = mix(h, std::isnan(d) ? 0x7ff8000000000000ULL : std::bit_cast<uint64_t>(d));
      break;
    }
    // std::hash gives values that may differ between standard libraries, so these hashes are for
    // use within one run and not for storage.
    case Kind::String: h = mix(h, std::hash<std::string_view>{}(value.as_string())); break;
    case Kind::Sequence:
      for (const Value& item : value.as_sequence()) h = mix(h, hash_value(item));
      break;
    case Kind::Mapping:
      for (const Entry& entry : value.as_mapping()) {
        h = mix(h, hash_value(entry.key));
        h = mix(h, hash_value(entry.value));
      }
      break;
    case Kind::Tagged:
      h = mix(h, std::hash<std::string_view>{}(value.as_tagged().tag));
      h = mix(h, hash_value(*value.as_tagged().node));
      break;
  }
  return h;
}

}  // namespace quillory::yaml
