#pragma once

// The tokenizer behind parse() and Cursor. One byte pointer over the text; a failing step
// returns false and leaves its ParseError in error(), so the hot paths carry no Result.
//
// Positions: a fault found by looking at a byte that is not consumed is reported with that
// byte counted (peek position); a fault found at the end or after consuming is reported
// with the bytes consumed so far.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/swar.h"
#include "json/tape.h"
#include "json/value.h"

namespace quillory::json::detail {

inline constexpr const char* kEofValue = "EOF while parsing a value";
inline constexpr const char* kEofList = "EOF while parsing a list";
inline constexpr const char* kEofObject = "EOF while parsing an object";
inline constexpr const char* kEofString = "EOF while parsing a string";
inline constexpr const char* kExpectedColon = "expected `:`";
inline constexpr const char* kExpectedListEnd = "expected `,` or `]`";
inline constexpr const char* kExpectedObjectEnd = "expected `,` or `}`";
inline constexpr const char* kExpectedIdent = "expected ident";
inline constexpr const char* kExpectedValue = "expected value";
inline constexpr const char* kExpectedQuote = "expected `\"`";
inline constexpr const char* kInvalidEscape = "invalid escape";
inline constexpr const char* kInvalidNumber = "invalid number";
inline constexpr const char* kInvalidUnicode = "invalid unicode code point";
inline constexpr const char* kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr const char* kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr const char* kUnexpectedHexEnd = "unexpected end of hex escape";
inline constexpr const char* kTrailingComma = "trailing comma";
inline constexpr const char* kTrailingCharacters = "trailing characters";
inline constexpr const char* kRecursionLimit = "recursion limit exceeded";

class Scanner {
 public:
  Scanner(std::string_view text, const ReadOptions& options)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        sort_objects_(options.sort_objects),
        require_utf8_(options.require_utf8) {}

  // Skips blanks; the next byte (not consumed), or -1 at the end.
  int skip_ws() {
    if (end_ - p_ > 8) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c > ' ') return c;
      // What pretty text puts between tokens: one space after a colon, or a line feed and
      // the indentation of the next line.
      if (c == ' ') {
        const unsigned char next = static_cast<unsigned char>(p_[1]);
        if (next > ' ') {
          ++p_;
          return next;
        }
      } else if (c == '\n' && swar::kEnabled) {
        uint64_t v;
        std::memcpy(&v, p_ + 1, 8);
        const uint64_t other = v ^ (swar::kOnes * ' ');
        if (other != 0) {
          const char* const at = p_ + 1 + (std::countr_zero(other) >> 3);
          const unsigned char next = static_cast<unsigned char>(*at);
          if (next > ' ') {
            p_ = at;
            return next;
          }
        }
      }
    } else if (p_ < end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c > ' ') return c;
    }
    return skip_blanks();
  }
  void bump() { ++p_; }
  bool at_end() const { return p_ >= end_; }

  // A whole value after optional blanks, nesting counted from the current depth.
  bool parse_value(Value& out);
  // parse_value() that keeps nothing: the same checks and faults.
  bool check_value();
  // The body of a string whose opening quote was consumed; appends to out.
  bool parse_string_body(std::string& out);
  // A number starting at the current '-' or digit; its text is [*start, position).
  bool scan_number(const char** start);
  // The rest of a word whose first letter was consumed ("ull" after 'n').
  bool parse_ident(std::string_view rest);

  // Opens an array or object whose bracket is the next byte: checks the nesting limit
  // before anything else, then consumes the bracket.
  bool enter();
  void leave() { --depth_; }

  bool fail_consumed(const char* reason) { return fail_at(p_, reason); }
  bool fail_peek(const char* reason) { return fail_at(p_ < end_ ? p_ + 1 : end_, reason); }
  ParseError error_at(const char* at, std::string reason) const;
  const ParseError& error() const { return error_; }
  ParseError take_error() { return std::move(error_); }

  const char* position() const { return p_; }

 private:
  bool fail_at(const char* at, const char* reason);
  // skip_ws() once a blank may be next.
  int skip_blanks();
  // The first pass: checks a value and notes it on tape_.
  bool record_value();
  // record_value() once blanks are skipped and c, the next byte, is known.
  bool record_value_at(int c);
  bool record_array();
  bool record_object();
  // A string body (opening quote consumed) up to and past its closing quote. With kKeep its
  // text is appended to *out; *escaped tells whether it held an escape.
  template <bool kKeep>
  bool string_body(std::string* out, bool* escaped);
  // string_body<false>() for a string whose closing quote comes within sixteen bytes with
  // nothing to look at on the way (most keys and short values); its body's size, or false
  // having read nothing.
  bool quick_string(size_t* size);
  // A string body on the tape.
  bool record_string(const char* body, bool* escaped, size_t* size);
  bool parse_escape(std::string& out);
  bool parse_hex4(uint32_t* value);

  const char* begin_;
  const char* p_;
  const char* end_;
  bool sort_objects_;
  bool require_utf8_;
  int depth_ = 0;
  Tape* tape_ = nullptr;  // while a value is recorded
  ParseError error_;
};

}  // namespace quillory::json::detail
