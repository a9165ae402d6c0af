#pragma once

// The typing of plain (unquoted) scalars, shared by the reader, which types what it reads,
// and the writer, which quotes every string that this typing would read as something else.
// Quoted and block scalars are always strings and never come here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "yaml/value.h"

namespace quillory::yaml {

enum class PlainType : uint8_t {
  Null,         // "", "~", null, Null, NULL
  Bool,         // true, True, TRUE, false, False, FALSE
  Integer,      // [+-] then decimal digits, or 0x / 0o / 0b and digits of that base
  Float,        // .inf forms, .nan forms, or a decimal text with a finite binary64 value
  String,       // everything else, digit strings with a leading zero among them
  WideInteger,  // integer form whose value does not fit 64 bits
};

// Types the text of a plain scalar. For Null, Bool, Integer and Float, `value` (when given)
// receives the value; for String and WideInteger it is left alone.
PlainType classify_plain(std::string_view text, Value* value = nullptr);

// A decimal digit string, signed or not, with a leading zero and more digits after it
// (0123, -012): a string to the typing, but written quoted all the same.
bool is_zero_padded_digits(std::string_view text);

// A decimal text [+-](digits[.digits] | .digits)[(e|E)[+-]digits] as the nearest binary64
// value. No value for other texts and for texts that overflow; an underflow gives zero.
std::optional<double> parse_decimal_float(std::string_view text);

// The shortest text that reads back to the same binary64 value and is typed as a float:
// 2.0, 1.5, 1e20, 1.5e-7, .inf, -.inf, .nan.
std::string float_text(double value);
void append_float_text(double value, std::string& out);

}  // namespace quillory::yaml
