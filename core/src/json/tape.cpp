#include "json/tape.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "json/scanner.h"

namespace quillory::json::detail {
namespace {

// Builds from a tape the first pass has checked, so nothing here can fail.
class Builder {
 public:
  Builder(const Tape& tape, bool sort_objects) : tape_(tape), sort_objects_(sort_objects) {}

  // Makes the next value on the tape in `slot`, which holds null. Scalars are made here
  // and containers by their own calls, so that only containers cost a call.
  [[gnu::always_inline]] void fill(Value& slot) {
    const TapeNode& node = tape_[next_++];
    switch (node.kind) {
      case TapeNode::Null: return;
      case TapeNode::True: return put(slot, true);
      case TapeNode::False: return put(slot, false);
      case TapeNode::Number: return put(slot, json::Number{std::string(node.begin, node.size)});
      case TapeNode::String: return put(slot, string_of(node));
      case TapeNode::Array: return put(slot, array_of(node));
      case TapeNode::Object: return put(slot, object_of(node));
    }
  }

 private:
  // The replaced null holds nothing; the argument is made before it goes, so a failing
  // allocation leaves the slot as it was.
  template <typename T>
  static void put(Value& slot, T&& made) {
    std::destroy_at(&slot);
    std::construct_at(&slot, std::forward<T>(made));
  }

  static std::string string_of(const TapeNode& node) {
    if (!node.flag) return std::string(node.begin, node.size);
    // Escapes are rare: the string is read again by the first pass's own code, over its
    // body and closing quote.
    std::string text;
    text.reserve(node.size);  // escapes only shorten the text
    Scanner body(std::string_view(node.begin, node.size + 1),
                 ReadOptions{.sort_objects = false, .require_utf8 = false});
    body.parse_string_body(text);
    return text;
  }

  [[gnu::noinline]] Array array_of(const TapeNode& node) {
    Array elements;
    elements.reserve(node.size);
    for (size_t i = 0; i < node.size; ++i) fill(elements.emplace_back());
    return elements;
  }

  [[gnu::noinline]] Object object_of(const TapeNode& node) {
    Object members;
    members.reserve(node.size);
    for (size_t i = 0; i < node.size; ++i) {
      Member& member = members.emplace_back();
      member.key = string_of(tape_[next_++]);
      fill(member.value);
    }
    if (node.flag && sort_objects_) sort_members(members);
    return members;
  }

  const Tape& tape_;
  const bool sort_objects_;
  size_t next_ = 0;
};

}  // namespace

Value build_from_tape(const Tape& tape, bool sort_objects) {
  Value value;
  Builder(tape, sort_objects).fill(value);
  return value;
}

}  // namespace quillory::json::detail
