/*
 * Turns a Value into JSON text, compact or pretty with two spaces per level. Writer walks the
 * value recursively and appends to a caller-owned string; its level argument only drives
 * indentation. write_string() keeps unescaped bytes as pending runs, breaking them only at bytes
 * that need an escape or at ill-formed UTF-8, which becomes U+FFFD. With sort_keys, an object not
 * already sorted and unique is written through a sorted array of pointers, so the value itself
 * never changes.
 */
#include "json/writer.h"

#include <algorithm>
#include <vector>

#include "json/swar.h"
#include "json/utf8.h"

namespace quillory::json {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// The UTF-8 bytes of U+FFFD.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void append_escape(unsigned char c, std::string& out) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default:
      out += "\\u00";
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 0xF]);
      return;
  }
}

class Writer {
 public:
  Writer(std::string& out, const WriteOptions& options) : out_(out), options_(options) {}

  void value(const Value& v, size_t level) {
    switch (v.type()) {
      case Type::Null: out_ += "null"; return;
      case Type::Bool: out_ += v.as_bool() ? "true" : "false"; return;
      case Type::Number: out_ += v.number_text(); return;
      case Type::String: write_string(v.as_string(), out_); return;
      case Type::Array: array(v.as_array(), level); return;
      case Type::Object: object(v.as_object(), level); return;
    }
  }

 private:
  // Each level indents two spaces, so level 2 gives four.
  void newline(size_t level) {
    out_.push_back('\n');
    out_.append(level * 2, ' ');
  }

  void array(const Array& items, size_t level) {
    // Empty containers stay on one line even in pretty mode.
    if (items.empty()) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out_.push_back(',');
      if (options_.pretty) newline(level + 1);
      value(items[i], level + 1);
    }
    // The closing bracket lines up with the line that opened the container.
    if (options_.pretty) newline(level);
    out_.push_back(']');
  }

  void member(const Member& m, bool first, size_t level) {
    if (!first) out_.push_back(',');
    if (options_.pretty) newline(level + 1);
    write_string(m.key, out_);
    // A space follows the colon only in pretty mode.
    out_ += options_.pretty ? ": " : ":";
    value(m.value, level + 1);
  }

  void object(const Object& members, size_t level) {
    if (members.empty()) {
      out_ += "{}";
      return;
    }
    out_.push_back('{');
    // Objects already sorted and unique are written directly, sparing the pointer array.
    if (!options_.sort_keys || is_sorted_unique(members)) {
      for (size_t i = 0; i < members.size(); ++i) member(members[i], i == 0, level);
    } else {
      // Sorted view of the members, the last of equal keys kept; the value is not touched.
      std::vector<const Member*> order;
      order.reserve(members.size());
      for (const Member& m : members) order.push_back(&m);
      // Stable, so equal keys keep their order and the last of each run is the later member.
      std::stable_sort(order.begin(), order.end(),
                       [](const Member* a, const Member* b) { return key_less(a->key, b->key); });
      // first tracks the first member actually written, since skipped duplicates can move it past
      // index 0.
      bool first = true;
      for (size_t i = 0; i < order.size(); ++i) {
        // A member followed by one with the same key is skipped; the last one stands for the key.
        if (i + 1 < order.size() && order[i + 1]->key == order[i]->key) continue;
        member(*order[i], first, level);
        first = false;
      }
    }
    if (options_.pretty) newline(level);
    out_.push_back('}');
  }

  // Only references are held: the string and options must outlive the Writer, which write() keeps
  // to one expression.
  std::string& out_;
  const WriteOptions& options_;
};

}  // namespace

void write_string(std::string_view text, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const auto* run = p;
  // flush appends the pending run [run, p) in a single call.
  auto flush = [&] { out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run)); };
  out.push_back('"');
  while (p < end) {
    p = swar::skip_plain(p, end, true);
    if (p >= end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      size_t bad = 0;
      const size_t length = utf8::sequence_length(p, end, &bad);
      // A well-formed character stays in the pending run and is copied later by flush.
      if (length != 0) {
        p += length;
        continue;
      }
      // bad is the longest well-formed prefix: E4 B8 followed by x consumes two bytes for one
      // U+FFFD, then x is kept.
      flush();
      out += kReplacement;
      p += bad;
      run = p;
      continue;
    }
    // Other printable ASCII stays in the run; only bytes below 0x20, the quote and the backslash
    // are escaped.
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++p;
      continue;
    }
    flush();
    append_escape(c, out);
    ++p;
    run = p;
  }
  // Writes whatever run is still pending when the text ends.
  flush();
  out.push_back('"');
}

void write(const Value& value, std::string& out, const WriteOptions& options) {
  Writer(out, options).value(value, 0);
}

std::string to_compact(const Value& value) {
  std::string out;
  write(value, out);
  return out;
}

std::string to_pretty(const Value& value) {
  std::string out;
  WriteOptions options;
  options.pretty = true;
  write(value, out, options);
  return out;
}

}  // namespace quillory::json
