#include "json/scanner.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "json/swar.h"
#include "json/utf8.h"

namespace quillory::json::detail {
namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ParseError Scanner::error_at(const char* at, std::string reason) const {
  size_t line = 1;
  const char* line_start = begin_;
  const char* q = begin_;
  while (q < at) {
    const void* nl = std::memchr(q, '\n', static_cast<size_t>(at - q));
    if (nl == nullptr) break;
    ++line;
    q = static_cast<const char*>(nl) + 1;
    line_start = q;
  }
  ParseError error;
  error.reason = std::move(reason);
  error.line = line;
  error.column = static_cast<size_t>(at - line_start);
  return error;
}

bool Scanner::fail_at(const char* at, const char* reason) {
  error_ = error_at(at, reason);
  return false;
}

bool Scanner::enter() {
  if (depth_ >= kMaxDepth) return fail_peek(kRecursionLimit);
  ++depth_;
  ++p_;
  return true;
}

bool Scanner::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (p_ >= end_) return fail_consumed(kEofValue);
    if (*p_++ != expected) return fail_consumed(kExpectedIdent);
  }
  return true;
}

bool Scanner::scan_number(const char** start) {
  *start = p_;
  if (*p_ == '-') ++p_;
  if (p_ >= end_) return fail_consumed(kEofValue);
  const char first = *p_++;
  if (first == '0') {
    if (p_ < end_ && is_digit(*p_)) return fail_peek(kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    while (p_ < end_ && is_digit(*p_)) ++p_;
  } else {
    return fail_consumed(kInvalidNumber);
  }
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    const char* digits = p_;
    while (p_ < end_ && is_digit(*p_)) ++p_;
    if (p_ == digits) return fail_peek(p_ < end_ ? kInvalidNumber : kEofValue);
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_) return fail_consumed(kEofValue);
    if (!is_digit(*p_++)) return fail_consumed(kInvalidNumber);
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  return true;
}

bool Scanner::parse_hex4(uint32_t* value) {
  if (end_ - p_ < 4) {
    p_ = end_;
    return fail_consumed(kEofString);
  }
  uint32_t v = 0;
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    const int h = hex_value(static_cast<unsigned char>(p_[i]));
    ok = ok && h >= 0;
    v = (v << 4) | static_cast<uint32_t>(h & 0xF);
  }
  p_ += 4;
  if (!ok) return fail_consumed(kInvalidEscape);
  *value = v;
  return true;
}

bool Scanner::parse_escape(std::string& out) {
  if (p_ >= end_) return fail_consumed(kEofString);
  const char c = *p_++;
  switch (c) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return fail_consumed(kInvalidEscape);
  }
  uint32_t first = 0;
  if (!parse_hex4(&first)) return false;
  if (first >= 0xDC00 && first <= 0xDFFF) return fail_consumed(kLoneSurrogate);
  if (first < 0xD800 || first > 0xDBFF) {
    utf8::append_code_point(first, out);
    return true;
  }
  // A leading surrogate must be followed at once by an escaped trailing one.
  for (char expected : {'\\', 'u'}) {
    if (p_ >= end_) return fail_consumed(kEofString);
    if (*p_++ != expected) return fail_consumed(kUnexpectedHexEnd);
  }
  uint32_t second = 0;
  if (!parse_hex4(&second)) return false;
  if (second < 0xDC00 || second > 0xDFFF) return fail_consumed(kLoneSurrogate);
  utf8::append_code_point(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), out);
  return true;
}

bool Scanner::parse_string_body(std::string& out) {
  const char* run = p_;
  // Bad UTF-8 is reported only once the string has ended, so a later control character
  // or an early end of the text takes precedence.
  bool bad_utf8 = false;
  const auto check_run = [&] {
    if (require_utf8_ && !bad_utf8) {
      bad_utf8 = !utf8::valid(reinterpret_cast<const unsigned char*>(run),
                              reinterpret_cast<const unsigned char*>(p_));
    }
  };
  for (;;) {
    p_ = swar::skip_plain(p_, end_, false);
    if (p_ >= end_) return fail_consumed(kEofString);
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      check_run();
      out.append(run, static_cast<size_t>(p_ - run));
      ++p_;
      if (bad_utf8) return fail_consumed(kInvalidUnicode);
      return true;
    }
    if (c == '\\') {
      check_run();
      out.append(run, static_cast<size_t>(p_ - run));
      ++p_;
      if (!parse_escape(out)) return false;
      run = p_;
      continue;
    }
    if (c < 0x20) {
      ++p_;
      return fail_consumed(kControlCharacter);
    }
    ++p_;
  }
}

namespace {

// Elements and members of the containers being read, shared by every read on a thread so
// that each container is allocated once at its final size.
thread_local std::vector<Value> t_elements;
thread_local std::vector<Member> t_members;

// Drops what a container pushed, also when its read fails.
template <typename T>
struct StackFrame {
  std::vector<T>& stack;
  size_t base;
  explicit StackFrame(std::vector<T>& s) : stack(s), base(s.size()) {}
  ~StackFrame() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end()); }
  std::vector<T> take() {
    return std::vector<T>(std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(base)),
                          std::make_move_iterator(stack.end()));
  }
};

}  // namespace

bool Scanner::parse_array(Value& out) {
  if (!enter()) return false;
  StackFrame<Value> frame(t_elements);
  int c = skip_ws();
  if (c == ']') {
    ++p_;
  } else {
    if (c == -1) return fail_peek(kEofList);
    for (;;) {
      // Read into a local: nested containers push onto the same stack and may move it.
      Value element;
      if (!parse_value(element)) return false;
      frame.stack.push_back(std::move(element));
      c = skip_ws();
      if (c == ',') {
        ++p_;
        c = skip_ws();
        if (c == ']') return fail_peek(kTrailingComma);
        if (c == -1) return fail_peek(kEofValue);
        continue;
      }
      if (c == ']') {
        ++p_;
        break;
      }
      return fail_peek(c == -1 ? kEofList : kExpectedListEnd);
    }
  }
  leave();
  out = Value(frame.take());
  return true;
}

bool Scanner::parse_object(Value& out) {
  if (!enter()) return false;
  StackFrame<Member> frame(t_members);
  int c = skip_ws();
  if (c == '}') {
    ++p_;
  } else {
    if (c == -1) return fail_peek(kEofObject);
    if (c != '"') return fail_peek(kExpectedQuote);
    for (;;) {
      ++p_;  // the key's opening quote
      Member member;
      if (!parse_string_body(member.key)) return false;
      c = skip_ws();
      if (c != ':') return fail_peek(c == -1 ? kEofObject : kExpectedColon);
      ++p_;
      if (!parse_value(member.value)) return false;
      frame.stack.push_back(std::move(member));
      c = skip_ws();
      if (c == ',') {
        ++p_;
        c = skip_ws();
        if (c == '"') continue;
        if (c == '}') return fail_peek(kTrailingComma);
        return fail_peek(c == -1 ? kEofValue : kExpectedQuote);
      }
      if (c == '}') {
        ++p_;
        break;
      }
      return fail_peek(c == -1 ? kEofObject : kExpectedObjectEnd);
    }
  }
  leave();
  Object members = frame.take();
  if (sort_objects_) sort_members(members);
  out = Value(std::move(members));
  return true;
}

bool Scanner::parse_value(Value& out) {
  const int c = skip_ws();
  switch (c) {
    case -1:
      return fail_peek(kEofValue);
    case 'n':
      ++p_;
      if (!parse_ident("ull")) return false;
      out = Value();
      return true;
    case 't':
      ++p_;
      if (!parse_ident("rue")) return false;
      out = Value(true);
      return true;
    case 'f':
      ++p_;
      if (!parse_ident("alse")) return false;
      out = Value(false);
      return true;
    case '"': {
      ++p_;
      std::string text;
      if (!parse_string_body(text)) return false;
      out = Value(std::move(text));
      return true;
    }
    case '[':
      return parse_array(out);
    case '{':
      return parse_object(out);
    default:
      break;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    const char* start = nullptr;
    if (!scan_number(&start)) return false;
    out = Value::number(std::string(start, static_cast<size_t>(p_ - start)));
    return true;
  }
  return fail_peek(kExpectedValue);
}

}  // namespace quillory::json::detail
