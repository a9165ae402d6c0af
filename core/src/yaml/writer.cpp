/*
 * Turns a Value into block-style YAML text appended to a caller's string. write_document makes a
 * Writer and calls node, which dispatches by kind: collections recurse through entries and items,
 * tags are written before their node, and scalars end their own line. A Place passed down tells
 * each node what separates it from the text already on its line and at which columns its parts go.
 * Strings go through choose_style, which picks plain, single-quoted, double-quoted or literal form
 * from their characters, their line feeds and how classify_plain would type them. Nesting is
 * counted against kMaxDepth; on any error writing stops and `out` keeps what was written.
 */
#include "yaml/writer.h"

#include <optional>

#include "json/utf8.h"
#include "yaml/reader.h"
#include "yaml/scalar.h"

namespace quillory::yaml {
namespace {

constexpr int kIndent = 2;
// A key written on its own line must end, with its ":", within 1024 characters of its
// start; longer keys take the explicit "? " form.
constexpr size_t kMaxImplicitKey = 1000;

using Status = Result<void, std::string>;

// Decodes one UTF-8 sequence at s[i]; nullopt when it is not valid UTF-8.
std::optional<char32_t> decode(std::string_view s, size_t& i) {
  char32_t c = 0;
  const size_t length = json::utf8::decode(s, i, c);
  if (length == 0) return std::nullopt;
  // i moves only on success, so callers must stop at nullopt or they would loop on the same byte.
  i += length;
  return c;
}

// Characters that every scalar style but double quotes carries as they are. Line breaks
// other than LF, tabs, the byte order mark and controls are not among them.
bool is_plain_char(char32_t c) {
  // The < 0xA0 test drops DEL and the C1 controls, the gap above 0xD7FF drops surrogates, and the
  // bound 0xFFFD drops U+FFFE and U+FFFF.
  if (c >= 0x20 && c <= 0x7E) return true;
  if (c < 0xA0) return false;
  if (c == 0x2028 || c == 0x2029 || c == 0xFEFF) return false;
  if (c <= 0xD7FF) return true;
  if (c >= 0xE000 && c <= 0xFFFD) return true;
  return c >= 0x10000 && c <= 0x10FFFF;
}

enum class Style { Plain, Single, Double, Literal };

// Plain text that the scanner takes back whole as one scalar (the typing is checked apart).
bool plain_allowed(std::string_view s) {
  // Leading or trailing spaces would be trimmed and a trailing ':' would end a key. "---" and
  // "..." look like document markers, and a first character from the indicator set would start
  // another construct. "- ", "? " or ": " at the start, or a lone "-", "?" or ":", would begin a
  // block entry; ": " inside would split a mapping and " #" would start a comment. For example "a:
  // b" fails and is single-quoted.
  if (s.empty() || s.front() == ' ' || s.back() == ' ' || s.back() == ':') return false;
  if (s.starts_with("---") || s.starts_with("...")) return false;
  char c = s.front();
  if (std::string_view(",[]{}#&*!|>'\"%@`").find(c) != std::string_view::npos) return false;
  if ((c == '-' || c == '?' || c == ':') && (s.size() == 1 || s[1] == ' ')) return false;
  return s.find(": ") == std::string_view::npos && s.find(" #") == std::string_view::npos;
}

// The checks run in a fixed order. Any character outside is_plain_char forces double quotes, and a
// line feed gives a literal block unless double quotes are needed. Only single-line text reaches
// the typing test, so "" (typed Null), "true", "12", ".inf" and "18446744073709551616"
// (WideInteger) are single-quoted. Only texts that still read as strings try the plain form.
Result<Style, std::string> choose_style(std::string_view s, bool key) {
  bool special = false;
  bool line_feed = false;
  bool space_before_line_feed = false;
  for (size_t i = 0; i < s.size();) {
    std::optional<char32_t> c = decode(s, i);
    if (!c) return std::string("string is not valid UTF-8");
    if (*c == '\n') {
      line_feed = true;
      // After the decode, i is just past the one-byte LF, so s[i - 2] is the byte before it; i >=
      // 2 skips an LF at the very start.
      if (i >= 2 && s[i - 2] == ' ') space_before_line_feed = true;
    } else if (!is_plain_char(*c)) {
      special = true;
    }
  }
  if (special) return Style::Double;
  if (line_feed) {
    // A key must stay on one line, and a space before a line feed or at the end cannot be kept
    // exactly by the literal form. s.back() is safe here because a line feed was found.
    if (key || space_before_line_feed || s.back() == ' ') return Style::Double;
    return Style::Literal;
  }
  if (classify_plain(s) != PlainType::String || is_zero_padded_digits(s)) return Style::Single;
  return plain_allowed(s) ? Style::Plain : Style::Single;
}

// Writes `digits` uppercase hex digits, most significant first: 0x7F with 2 digits gives "7F".
void append_hex(std::string& out, char32_t c, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

void write_double_quoted(std::string_view s, std::string& out) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    // Dereferencing without a check relies on choose_style having decoded the whole string before
    // Double was chosen.
    char32_t c = *decode(s, i);  // the style choice has checked the text
    switch (c) {
      case 0x00: out += "\\0"; continue;
      case 0x07: out += "\\a"; continue;
      case 0x08: out += "\\b"; continue;
      case 0x09: out += "\\t"; continue;
      case 0x0A: out += "\\n"; continue;
      case 0x0B: out += "\\v"; continue;
      case 0x0C: out += "\\f"; continue;
      case 0x0D: out += "\\r"; continue;
      case 0x1B: out += "\\e"; continue;
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case 0x85: out += "\\N"; continue;
      case 0x2028: out += "\\L"; continue;
      case 0x2029: out += "\\P"; continue;
      default: break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      out += "\\x";
      append_hex(out, c, 2);
    } else if (c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) {
      out += "\\u";
      append_hex(out, c, 4);
    } else {
      out.append(s.substr(start, i - start));
    }
  }
  out += '"';
}

void write_single_quoted(std::string_view s, std::string& out) {
  out += '\'';
  for (char c : s) {
    // Doubling the quote is the only escape in this style: it's becomes 'it''s'. Working byte by
    // byte is enough because no byte of a multi-byte UTF-8 sequence equals '\''.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

// The header after "|" and the lines, each at `column`; the scanner needs the indentation
// indicator when the first line that is not empty begins with a space.
void write_literal(std::string_view s, int column, std::string& out) {
  // body is the text without its trailing line feeds and `breaks` counts them. That count sets the
  // chomping indicator: 0 gives "-", 1 the default, and more than 1 (or no body) gives "+". Trace
  // "a\nb\n\n": body "a\nb", breaks 2, header "|+", lines "  a" and "  b" at column 2, then one
  // more empty line. s always holds a line feed, since only such strings get this style.
  size_t end = s.find_last_not_of('\n');
  std::string_view body = end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
  size_t breaks = s.size() - body.size();
  size_t first = body.find_first_not_of('\n');
  out += '|';
  if (first != std::string_view::npos && body[first] == ' ') out += static_cast<char>('0' + kIndent);
  if (breaks == 0) out += '-';
  if (breaks > 1 || body.empty()) out += '+';
  out += '\n';
  while (!body.empty()) {
    size_t lf = body.find('\n');
    std::string_view line = body.substr(0, lf);
    // Empty lines inside the body get no indentation, only their line feed.
    if (!line.empty()) out.append(static_cast<size_t>(column), ' ').append(line);
    out += '\n';
    body = lf == std::string_view::npos ? std::string_view() : body.substr(lf + 1);
  }
  // Kept breaks after the last line; with no line at all, every break is an empty line.
  size_t empty_lines = end == std::string_view::npos ? breaks : breaks - std::min<size_t>(breaks, 1);
  out.append(empty_lines, '\n');
}

bool is_tag_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("-_;/?:@&=+$.~*'()").find(c) != std::string_view::npos;
}

// Where a node goes: what separates it from what the line already holds, the columns of
// its parts, and whether a collection's first entry shares the current line.
struct Place {
  const char* separator;
  int literal_column;
  int mapping_column;
  int sequence_column;
  bool first_inline;
  bool at_line_start;
};

// At the top nothing precedes the node, so a collection starts at column 0 with no line break
// first.
Place top_place() { return {"", kIndent, 0, 0, false, true}; }
// After "key:" a scalar follows one space away. A nested mapping is indented by kIndent, while a
// sequence stays at the key's own column.
Place after_key(int column) { return {" ", column + kIndent, column + kIndent, column, false, false}; }
Place item_place(int column) {
  int c = column + kIndent;
  // After "- " or "? " the first entry of a collection continues that line at column + kIndent,
  // which the following entries also use.
  return {"", c, c, c, true, false};
}
Place after_tag(const Place& p) {
  // After a tag, a collection starts on the next line: at column 0 when the tag began its line,
  // otherwise at the column of the enclosing node's block text.
  int c = p.at_line_start ? 0 : p.literal_column;
  return {" ", p.literal_column, c, c, false, false};
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // Empty collections break out of the switch to the scalar path, which writes "[]" or "{}". Each
  // collection and each tag adds one level and is checked before anything is written for it.
  Status node(const Value& v, const Place& place, int depth) {
    switch (v.kind()) {
      case Kind::Sequence:
        if (v.as_sequence().empty()) break;
        if (depth + 1 > kMaxDepth) return too_deep();
        // A collection whose first entry cannot share the line, after "key:" or a tag, first ends
        // the current line.
        if (!place.first_inline && !place.at_line_start) out_ += '\n';
        return items(v.as_sequence(), place.sequence_column, place.first_inline, depth + 1);
      case Kind::Mapping:
        if (v.as_mapping().empty()) break;
        if (depth + 1 > kMaxDepth) return too_deep();
        if (!place.first_inline && !place.at_line_start) out_ += '\n';
        return entries(v.as_mapping(), place.mapping_column, place.first_inline, depth + 1);
      case Kind::Tagged: {
        const Tagged& t = v.as_tagged();
        if (depth + 1 > kMaxDepth) return too_deep();
        if (t.node->is_tagged()) return std::string("a tagged value cannot carry a second tag");
        out_ += place.separator;
        if (auto st = tag(t.tag); !st) return st;
        // The node after the tag uses the tag's Place, so scalars follow on the same line after a
        // space.
        return node(*t.node, after_tag(place), depth + 1);
      }
      case Kind::String: {
        auto style = choose_style(v.as_string(), false);
        if (!style) return std::move(style).error();
        out_ += place.separator;
        if (*style == Style::Literal) {
          write_literal(v.as_string(), place.literal_column, out_);
          return {};
        }
        string(v.as_string(), *style);
        out_ += '\n';
        return {};
      }
      default: break;
    }
    out_ += place.separator;
    scalar(v);
    out_ += '\n';
    return {};
  }

 private:
  static std::string too_deep() { return "nesting deeper than " + std::to_string(kMaxDepth) + " levels"; }

  // `key` is one buffer reused for every entry and cleared before each. A key with a one-line form
  // is written as "key:". Any other key takes the explicit form, "? " then the key as an item and
  // ": " then the value, both at `column`.
  Status entries(const Mapping& mapping, int column, bool first_inline, int depth) {
    std::string key;
    for (size_t i = 0; i < mapping.size(); ++i) {
      const Entry& entry = mapping[i];
      // Only the first entry may continue a line already begun (after "- " or "? "); every other
      // entry starts with its indentation.
      if (i > 0 || !first_inline) out_.append(static_cast<size_t>(column), ' ');
      key.clear();
      auto is_inline = inline_key(entry.key, key);
      if (!is_inline) return std::move(is_inline).error();
      if (*is_inline) {
        out_ += key;
        out_ += ':';
        if (auto st = node(entry.value, after_key(column), depth); !st) return st;
        continue;
      }
      out_ += "? ";
      if (auto st = node(entry.key, item_place(column), depth); !st) return st;
      out_.append(static_cast<size_t>(column), ' ');
      out_ += ": ";
      if (auto st = node(entry.value, item_place(column), depth); !st) return st;
    }
    return {};
  }

  Status items(const Sequence& sequence, int column, bool first_inline, int depth) {
    for (size_t i = 0; i < sequence.size(); ++i) {
      if (i > 0 || !first_inline) out_.append(static_cast<size_t>(column), ' ');
      out_ += "- ";
      if (auto st = node(sequence[i], item_place(column), depth); !st) return st;
    }
    return {};
  }

  // Writes into `text` the one-line form of a key, when it has one short enough.
  Result<bool, std::string> inline_key(const Value& key, std::string& text) {
    // Tagged keys stay inline only with a local tag and a scalar node. Collections, even empty
    // ones, never do, since is_scalar excludes them.
    const Value* inner = &key;
    if (key.is_tagged()) {
      inner = key.as_tagged().node.get();
      if (!inner->is_scalar() || !is_local_tag(key.as_tagged().tag)) return false;
      text += key.as_tagged().tag;
      text += ' ';
    }
    if (inner->is_string()) {
      // A key is styled with key = true, so text with line feeds becomes double-quoted and stays
      // on one line.
      auto style = choose_style(inner->as_string(), true);
      if (!style) return std::move(style).error();
      // Swapping lets string() and scalar(), which write to out_, write into `text`; swapping back
      // restores the document text.
      std::swap(out_, text);
      string(inner->as_string(), *style);
      std::swap(out_, text);
    } else if (inner->is_scalar()) {
      std::swap(out_, text);
      scalar(*inner);
      std::swap(out_, text);
    } else {
      return false;
    }
    // A key over kMaxImplicitKey characters returns false even though `text` was filled; the
    // caller then uses the explicit form, and the next entry clears the buffer.
    return text.size() <= kMaxImplicitKey;
  }

  Status tag(std::string_view text) {
    if (is_local_tag(text)) {
      out_ += text;
      return {};
    }
    // Any other tag text goes verbatim, which carries the flow indicators too.
    bool writable = !text.empty();
    // The empty tag is refused. Otherwise only tag characters, '!' and the flow indicators pass,
    // so "a,b" becomes "!<a,b>" while a tag holding a space or '>' is refused.
    for (char c : text) writable = writable && (is_tag_char(c) || c == '!' || c == ',' || c == '[' || c == ']');
    if (!writable) return "tag " + std::string(text) + " cannot be written";
    out_ += "!<";
    out_ += text;
    out_ += '>';
    return {};
  }

  // Literal text never arrives here: node() writes it itself and keys are never given that style.
  void string(std::string_view s, Style style) {
    switch (style) {
      case Style::Plain: out_ += s; break;
      case Style::Single: write_single_quoted(s, out_); break;
      default: write_double_quoted(s, out_); break;
    }
  }

  // Null, booleans, numbers and empty collections.
  void scalar(const Value& v) {
    // Strings and tagged values write nothing here; node() and inline_key send them elsewhere.
    switch (v.kind()) {
      case Kind::Null: out_ += "null"; break;
      case Kind::Bool: out_ += v.as_bool() ? "true" : "false"; break;
      case Kind::Int: out_ += std::to_string(v.as_int()); break;
      case Kind::UInt: out_ += std::to_string(v.as_uint()); break;
      case Kind::Float: append_float_text(v.as_float(), out_); break;
      case Kind::Sequence: out_ += "[]"; break;
      case Kind::Mapping: out_ += "{}"; break;
      default: break;
    }
  }

  std::string& out_;
};

}  // namespace

bool is_local_tag(std::string_view text) {
  // "!" alone fails the size test, and "!!str" fails because '!' is not a tag character after the
  // first.
  if (text.size() < 2 || text[0] != '!') return false;
  for (char c : text.substr(1)) {
    if (!is_tag_char(c)) return false;
  }
  return true;
}

Result<void, std::string> write_document(const Value& value, std::string& out) {
  // Depth starts at 0, so each collection or tag level counts once against kMaxDepth.
  return Writer(out).node(value, top_place(), 0);
}

}  // namespace quillory::yaml
