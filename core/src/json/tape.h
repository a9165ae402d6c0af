#pragma once

// The reader works in two passes. The first checks the text and notes each value on a tape,
// in text order; the second builds the values from the tape. Knowing every container's size
// and whether its keys are already in order before building lets each value be made once,
// in its final place, instead of being moved up through the levels as they close.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "json/value.h"

namespace quillory::json::detail {

struct TapeNode {
  enum Kind : uint8_t { Null, True, False, Number, String, Array, Object };

  Kind kind = Null;
  // String: the body holds an escape. Object: the keys are not plainly in strictly
  // increasing byte order (or one holds an escape), so building must sort.
  bool flag = false;
  // String and Number: the first byte of the text (a string's after its opening quote).
  const char* begin = nullptr;
  // String and Number: the length of the text (a string's body without quotes).
  // Array and Object: the count of elements or members that follow on the tape, each
  // member as its key (a String node) and then its value.
  size_t size = 0;
};

using Tape = std::vector<TapeNode>;

// The value whose nodes start the tape. `sort_objects` as in ReadOptions.
Value build_from_tape(const Tape& tape, bool sort_objects);

}  // namespace quillory::json::detail
