#include "json/scanner.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "json/swar.h"
#include "json/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p_ >= end_) return fail_consumed(kEofString);
    const int h = hex_value(static_cast<unsigned char>(*p_++));
    // Fewer than four hexadecimal digits: the escape ends before its time.
    if (h < 0) return fail_consumed(kUnexpectedHexEnd);
    v = (v << 4) | static_cast<uint32_t>(h);
  }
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
  // A trailing surrogate on its own gives no character at all.
  if (first >= 0xDC00 && first <= 0xDFFF) return fail_consumed(kInvalidUnicode);
  if (first < 0xD800 || first > 0xDBFF) {
    utf8::append_code_point(first, out);
    return true;
  }
  // A leading surrogate must be followed at once by an escaped trailing one.
  for (char expected : {'\\', 'u'}) {
    if (p_ >= end_) return fail_consumed(kEofString);
    if (*p_++ != expected) return fail_consumed(kLoneSurrogate);
  }
  uint32_t second = 0;
  if (!parse_hex4(&second)) return false;
  if (second < 0xDC00 || second > 0xDFFF) return fail_consumed(kLoneSurrogate);
  utf8::append_code_point(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), out);
  return true;
}

int Scanner::skip_blanks() {
#if defined(__SSE2__)
  // Pretty text puts a line feed and a run of indentation between most tokens: sixteen
  // bytes are looked at together.
  while (end_ - p_ >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
    const __m128i blanks =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFF;
    if (others != 0) {
      p_ += std::countr_zero(others);
      return static_cast<unsigned char>(*p_);
    }
    p_ += 16;
  }
#endif
  while (p_ < end_) {
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
    ++p_;
  }
  return -1;
}

// Kept out of line, so that the quick path of record_string() stays light.
template <bool kKeep>
[[gnu::noinline]] bool Scanner::string_body(std::string* out, bool* escaped) {
  const char* run = p_;
  // Bad UTF-8 is reported only once the string has ended, so a later control character
  // or an early end of the text takes precedence.
  bool bad_utf8 = false;
  for (;;) {
    // With UTF-8 to check, the scan also stops at every non-ASCII byte, so the text is
    // read once for both.
    p_ = swar::skip_plain(p_, end_, require_utf8_);
    if (p_ >= end_) return fail_consumed(kEofString);
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c >= 0x80) {
      if (!require_utf8_) {
        ++p_;
        continue;
      }
      // Non-ASCII characters tend to come in runs (CJK text): take the whole run here.
      const auto* u = reinterpret_cast<const unsigned char*>(p_);
      const auto* const u_end = reinterpret_cast<const unsigned char*>(end_);
      do {
#if defined(__SSE2__)
        if (u_end - u >= 16 && utf8::five_three_byte_characters(u)) {
          u += 15;
          continue;
        }
#endif
        size_t length = utf8::well_formed_length(u, u_end);
        if (length == 0) {
          // Only the lead byte is passed over: what follows may end the string.
          bad_utf8 = true;
          length = 1;
        }
        u += length;
      } while (u < u_end && *u >= 0x80);
      p_ = reinterpret_cast<const char*>(u);
      continue;
    }
    if (c == '"') {
      if constexpr (kKeep) out->append(run, static_cast<size_t>(p_ - run));
      ++p_;
      if (bad_utf8) return fail_consumed(kInvalidUnicode);
      return true;
    }
    if (c == '\\') {
      *escaped = true;
      ++p_;
      if constexpr (kKeep) {
        out->append(run, static_cast<size_t>(p_ - 1 - run));
        if (!parse_escape(*out)) return false;
      } else {
        std::string decoded;  // checked, then dropped
        if (!parse_escape(decoded)) return false;
      }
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

inline bool Scanner::quick_string(size_t* size) {
#if defined(__SSE2__)
  if (end_ - p_ >= 16) {
    const unsigned stops = swar::string_stops16(p_, true);
    if (stops != 0) {
      const int at = std::countr_zero(stops);
      if (p_[at] == '"') {
        *size = static_cast<size_t>(at);
        p_ += at + 1;
        return true;
      }
    }
  }
#else
  (void)size;
#endif
  return false;
}

inline bool Scanner::record_string(const char* body, bool* escaped, size_t* size) {
  if (quick_string(size)) return true;
  if (!string_body<false>(nullptr, escaped)) return false;
  *size = static_cast<size_t>(p_ - 1 - body);
  return true;
}

bool Scanner::parse_string_body(std::string& out) {
  bool escaped = false;
  return string_body<true>(&out, &escaped);
}

namespace {

// Whether key a sorts strictly before key b, byte order. Keys of one object mostly differ
// in their first byte, which settles it without a call.
inline bool key_before(const char* a, size_t a_size, const char* b, size_t b_size) {
  if (a_size != 0 && b_size != 0 && a[0] != b[0]) {
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  }
  return key_less(std::string_view(a, a_size), std::string_view(b, b_size));
}

// The tape of the values being read on this thread, lent to one read at a time so that
// its room is reused.
thread_local Tape t_tape;

class TapeLoan {
 public:
  TapeLoan() : tape_(std::move(t_tape)) { tape_.clear(); }
  ~TapeLoan() {
    // A huge text's tape is not worth keeping for the small ones that follow.
    if (tape_.capacity() > (size_t{1} << 16)) return;
    t_tape = std::move(tape_);
  }
  TapeLoan(const TapeLoan&) = delete;
  TapeLoan& operator=(const TapeLoan&) = delete;
  Tape& tape() { return tape_; }

 private:
  Tape tape_;
};

}  // namespace

// Inlined into the container loops: most values are scalars, and a call for each would cost
// more than reading it.
[[gnu::always_inline]] inline bool Scanner::record_value_at(int c) {
  switch (c) {
    case -1:
      return fail_peek(kEofValue);
    case 'n':
      ++p_;
      if (!parse_ident("ull")) return false;
      tape_->push_back({TapeNode::Null, false, nullptr, 0});
      return true;
    case 't':
      ++p_;
      if (!parse_ident("rue")) return false;
      tape_->push_back({TapeNode::True, false, nullptr, 0});
      return true;
    case 'f':
      ++p_;
      if (!parse_ident("alse")) return false;
      tape_->push_back({TapeNode::False, false, nullptr, 0});
      return true;
    case '"': {
      ++p_;
      const char* body = p_;
      bool escaped = false;
      size_t size = 0;
      if (!record_string(body, &escaped, &size)) return false;
      tape_->push_back({TapeNode::String, escaped, body, size});
      return true;
    }
    case '[':
      return record_array();
    case '{':
      return record_object();
    default:
      break;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    const char* start = nullptr;
    if (!scan_number(&start)) return false;
    tape_->push_back({TapeNode::Number, false, start, static_cast<size_t>(p_ - start)});
    return true;
  }
  return fail_peek(kExpectedValue);
}

bool Scanner::record_value() { return record_value_at(skip_ws()); }

bool Scanner::parse_value(Value& out) {
  TapeLoan loan;
  tape_ = &loan.tape();
  const bool ok = record_value();
  tape_ = nullptr;
  if (!ok) return false;
  out = build_from_tape(loan.tape(), sort_objects_);
  return true;
}

bool Scanner::check_value() {
  TapeLoan loan;
  tape_ = &loan.tape();
  const bool ok = record_value();
  tape_ = nullptr;
  return ok;
}

bool Scanner::record_array() {
  if (!enter()) return false;
  const size_t at = tape_->size();
  tape_->push_back({TapeNode::Array, false, nullptr, 0});
  size_t count = 0;
  int c = skip_ws();
  if (c == ']') {
    ++p_;
  } else {
    if (c == -1) return fail_peek(kEofList);
    for (;;) {
      if (!record_value_at(c)) return false;
      ++count;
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
  (*tape_)[at].size = count;
  return true;
}

bool Scanner::record_object() {
  if (!enter()) return false;
  const size_t at = tape_->size();
  tape_->push_back({TapeNode::Object, false, nullptr, 0});
  size_t count = 0;
  // Keys seen so far are plain and strictly increasing; the last of them.
  bool in_order = true;
  const char* last_key = nullptr;
  size_t last_size = 0;
  int c = skip_ws();
  if (c == '}') {
    ++p_;
  } else {
    if (c == -1) return fail_peek(kEofObject);
    if (c != '"') return fail_peek(kExpectedQuote);
    for (;;) {
      ++p_;  // the key's opening quote
      const char* key = p_;
      bool escaped = false;
      size_t key_size = 0;
      if (!record_string(key, &escaped, &key_size)) return false;
      tape_->push_back({TapeNode::String, escaped, key, key_size});
      if (in_order) {
        in_order = !escaped && (count == 0 || key_before(last_key, last_size, key, key_size));
        last_key = key;
        last_size = key_size;
      }
      c = skip_ws();
      if (c != ':') return fail_peek(c == -1 ? kEofObject : kExpectedColon);
      ++p_;
      if (!record_value_at(skip_ws())) return false;
      ++count;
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
  (*tape_)[at].size = count;
  (*tape_)[at].flag = !in_order;
  return true;
}

}  // namespace quillory::json::detail
