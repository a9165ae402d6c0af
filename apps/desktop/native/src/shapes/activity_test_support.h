#pragma once

// Test-only: decode tables for the activity shapes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory::testing {

// One input and the failure text it gives; an empty failure means it decodes.
struct DecodeCase {
  std::string_view input;
  std::string_view failure;
};

template <class T>
std::string failure_of(std::string_view input) {
  auto decoded = decode_json<T>(parsed(input));
  return decoded.ok() ? std::string() : decoded.error();
}

template <class T>
void expect_decode_table(std::initializer_list<DecodeCase> cases) {
  for (const DecodeCase& c : cases) EXPECT_EQ(failure_of<T>(c.input), c.failure) << c.input;
}

// The decoded value of an input that must decode.
template <class T>
T decoded(std::string_view input) {
  auto result = decode_json<T>(parsed(input));
  EXPECT_TRUE(result.ok()) << input << ": " << (result.ok() ? "" : result.error());
  return result.ok() ? std::move(result).value() : T{};
}

}  // namespace quillory::testing
