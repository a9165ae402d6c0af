#include "yaml/reader.h"

#include <yaml.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "yaml/scalar.h"

namespace quillory::yaml {
namespace {

// Mappings with at least this many entries find repeated keys through a hash index.
constexpr size_t kIndexedMappingSize = 64;

// What one node adds to the expanded size besides its text: what it costs held in memory.
constexpr uint64_t kNodeWeight = sizeof(Value);
// The most a node can weigh per byte of the text that makes it without an alias is its
// weight over the two bytes of the shortest item ("a,"), with room to spare.
constexpr uint64_t kExpansionPerTextByte = 32;
static_assert(kNodeWeight + 1 <= 2 * kExpansionPerTextByte);
constexpr uint64_t kExpansionBase = uint64_t{64} << 10;

std::string position(size_t line, size_t column) {
  return " at line " + std::to_string(line + 1) + " column " + std::to_string(column + 1);
}

std::string position(const yaml_mark_t& mark) { return position(mark.line, mark.column); }

// libyaml reports reader faults by byte offset only.
std::string position_of_offset(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 0;
  size_t column = 0;
  for (size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 0;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return position(line, column);
}

std::string parser_failure(const yaml_parser_t& parser, std::string_view text) {
  if (parser.error == YAML_MEMORY_ERROR) return "out of memory";
  std::string reason = parser.problem ? parser.problem : "unknown error";
  if (parser.error == YAML_READER_ERROR) return reason + position_of_offset(text, parser.problem_offset);
  reason += position(parser.problem_mark);
  if (parser.context) reason += std::string(", ") + parser.context + position(parser.context_mark);
  return reason;
}

struct Parser {
  yaml_parser_t p;
  bool ready;
  Parser() : ready(yaml_parser_initialize(&p) != 0) {}
  ~Parser() {
    if (ready) yaml_parser_delete(&p);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

struct Event {
  yaml_event_t e;
  bool live = false;
  ~Event() { clear(); }
  void clear() {
    if (live) yaml_event_delete(&e);
    live = false;
  }
};

std::string_view view(const yaml_char_t* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// Builds the value straight from the event stream, with an explicit stack instead of
// recursion so that hostile nesting costs neither stack nor more than the depth limit.
// Finished children wait on one shared stack (keys and values alternating in mappings)
// until their collection ends, which then takes them in one allocation of the right size.
class Builder {
 public:
  // A fixed cap, and below it a share in proportion to the text: a document without
  // aliases weighs less than kExpansionPerTextByte times its text, so only aliases can
  // reach the share, and what a file costs stays in proportion to its size.
  explicit Builder(std::string_view text)
      : text_(text),
        budget_(std::min<uint64_t>(kMaxExpandedBytes,
                                   kExpansionBase + kExpansionPerTextByte * uint64_t{text.size()})) {
    frames_.reserve(8);
    nodes_.reserve(64);
  }

  Result<Value, std::string> run();

 private:
  struct Frame {
    bool mapping = false;
    size_t first = 0;  // where its children begin on nodes_
    std::optional<std::string> tag;
    std::string anchor;
    yaml_mark_t mark;
    uint64_t weight_start = 0;
    int levels = 1;        // 1, or 2 with a tag
    int child_height = 0;  // greatest height among the finished children
    // Large mappings: key hash to the position of the key on nodes_.
    std::unique_ptr<std::unordered_multimap<uint64_t, size_t>> index;
  };
  struct Anchor {
    Value value;
    uint64_t weight = 0;
    int height = 0;
  };

  using Status = Result<void, std::string>;

  Status on_scalar(const yaml_event_t& e);
  Status on_alias(const yaml_event_t& e);
  Status on_start(const yaml_event_t& e, bool mapping);
  Status on_end();
  Status finish(Value&& value, int height, uint64_t weight_start, std::string_view anchor, const yaml_mark_t& mark);
  bool repeated_key(Frame& frame, const Value& key);
  // `by_alias`: the weight is an alias's (or an anchor's) copy of a node.
  Status add_weight(uint64_t amount, const yaml_mark_t& mark, bool by_alias = false);
  static std::string fail(std::string_view problem, const yaml_mark_t& mark) {
    return std::string(problem) + position(mark);
  }

  std::string_view text_;
  uint64_t budget_;
  uint64_t weight_ = 0;
  int depth_ = 0;
  std::vector<Frame> frames_;
  std::vector<Value> nodes_;
  std::unordered_map<std::string, Anchor> anchors_;
  std::optional<Value> root_;
};

Builder::Status Builder::add_weight(uint64_t amount, const yaml_mark_t& mark, bool by_alias) {
  weight_ += amount;
  if (weight_ <= budget_) return {};
  return fail(by_alias ? "aliases expand beyond the size limit" : "document expands beyond the size limit",
              mark);
}

Builder::Status Builder::on_scalar(const yaml_event_t& e) {
  const auto& s = e.data.scalar;
  std::string_view text(reinterpret_cast<const char*>(s.value), s.length);
  std::string_view tag = view(s.tag);
  uint64_t start = weight_;
  if (auto st = add_weight(kNodeWeight + text.size() + tag.size(), e.start_mark); !st) return st;
  Value value;
  if (s.style != YAML_PLAIN_SCALAR_STYLE) {
    value = Value(text);
  } else {
    switch (classify_plain(text, &value)) {
      case PlainType::String: value = Value(text); break;
      case PlainType::WideInteger:
        return fail("integer " + std::string(text) + " does not fit 64 bits", e.start_mark);
      default: break;
    }
  }
  int height = 0;
  if (s.tag) {
    if (depth_ + 1 > kMaxDepth) return fail("recursion limit exceeded", e.start_mark);
    value = Value::tagged(std::string(tag), std::move(value));
    height = 1;
  }
  return finish(std::move(value), height, start, view(s.anchor), e.start_mark);
}

Builder::Status Builder::on_alias(const yaml_event_t& e) {
  auto it = anchors_.find(std::string(view(e.data.alias.anchor)));
  if (it == anchors_.end()) return fail("unknown anchor", e.start_mark);
  const Anchor& anchor = it->second;
  if (depth_ + anchor.height > kMaxDepth) return fail("recursion limit exceeded", e.start_mark);
  uint64_t start = weight_;
  if (auto st = add_weight(anchor.weight, e.start_mark, true); !st) return st;
  return finish(Value(anchor.value), anchor.height, start, {}, e.start_mark);
}

Builder::Status Builder::on_start(const yaml_event_t& e, bool mapping) {
  const yaml_char_t* tag = mapping ? e.data.mapping_start.tag : e.data.sequence_start.tag;
  const yaml_char_t* anchor = mapping ? e.data.mapping_start.anchor : e.data.sequence_start.anchor;
  int levels = tag ? 2 : 1;
  if (depth_ + levels > kMaxDepth) return fail("recursion limit exceeded", e.start_mark);
  uint64_t start = weight_;
  if (auto st = add_weight(kNodeWeight + view(tag).size(), e.start_mark); !st) return st;
  Frame& frame = frames_.emplace_back();
  frame.mapping = mapping;
  frame.first = nodes_.size();
  if (tag) frame.tag = std::string(view(tag));
  if (anchor) frame.anchor = std::string(view(anchor));
  frame.mark = e.start_mark;
  frame.weight_start = start;
  frame.levels = levels;
  depth_ += levels;
  return {};
}

Builder::Status Builder::on_end() {
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  depth_ -= frame.levels;
  auto first = nodes_.begin() + static_cast<std::ptrdiff_t>(frame.first);
  Value value;
  if (frame.mapping) {
    Mapping entries;
    entries.reserve((nodes_.size() - frame.first) / 2);
    for (auto it = first; it != nodes_.end(); it += 2) entries.push_back(Entry{std::move(it[0]), std::move(it[1])});
    value = Value(std::move(entries));
  } else {
    value = Value(Sequence(std::make_move_iterator(first), std::make_move_iterator(nodes_.end())));
  }
  nodes_.erase(first, nodes_.end());
  if (frame.tag) value = Value::tagged(std::move(*frame.tag), std::move(value));
  return finish(std::move(value), frame.child_height + frame.levels, frame.weight_start, frame.anchor,
                frame.mark);
}

bool Builder::repeated_key(Frame& frame, const Value& key) {
  size_t keys = (nodes_.size() - frame.first) / 2;
  if (!frame.index && keys < kIndexedMappingSize) {
    if (key.is_string()) {  // the usual key: compare texts without the general equality
      for (size_t i = frame.first; i < nodes_.size(); i += 2) {
        if (nodes_[i].is_string() && nodes_[i].as_string() == key.as_string()) return true;
      }
      return false;
    }
    for (size_t i = frame.first; i < nodes_.size(); i += 2) {
      if (nodes_[i] == key) return true;
    }
    return false;
  }
  if (!frame.index) {
    frame.index = std::make_unique<std::unordered_multimap<uint64_t, size_t>>();
    for (size_t i = frame.first; i < nodes_.size(); i += 2) frame.index->emplace(hash_value(nodes_[i]), i);
  }
  uint64_t hash = hash_value(key);
  auto [begin, end] = frame.index->equal_range(hash);
  for (auto it = begin; it != end; ++it) {
    if (nodes_[it->second] == key) return true;
  }
  frame.index->emplace(hash, nodes_.size());
  return false;
}

Builder::Status Builder::finish(Value&& value, int height, uint64_t weight_start, std::string_view anchor,
                                const yaml_mark_t& mark) {
  if (!anchor.empty()) {
    // The anchor keeps its own copy, which counts against the budget like an expansion.
    uint64_t weight = weight_ - weight_start;
    if (auto st = add_weight(weight, mark, true); !st) return st;
    anchors_[std::string(anchor)] = Anchor{value, weight, height};
  }
  if (frames_.empty()) {
    root_ = std::move(value);
    return {};
  }
  Frame& parent = frames_.back();
  parent.child_height = std::max(parent.child_height, height);
  bool is_key = parent.mapping && (nodes_.size() - parent.first) % 2 == 0;
  if (is_key && repeated_key(parent, value)) return fail("duplicate key", mark);
  nodes_.push_back(std::move(value));
  return {};
}

Result<Value, std::string> Builder::run() {
  Parser parser;
  if (!parser.ready) return std::string("out of memory");
  static const unsigned char kEmpty[1] = {0};
  const unsigned char* input = text_.empty() ? kEmpty : reinterpret_cast<const unsigned char*>(text_.data());
  yaml_parser_set_input_string(&parser.p, input, text_.size());
  yaml_parser_set_encoding(&parser.p, YAML_UTF8_ENCODING);
  int documents = 0;
  Event event;
  for (;;) {
    event.clear();
    if (!yaml_parser_parse(&parser.p, &event.e)) return parser_failure(parser.p, text_);
    event.live = true;
    const yaml_event_t& e = event.e;
    Status st;
    switch (e.type) {
      case YAML_STREAM_END_EVENT: return root_ ? std::move(*root_) : Value();
      case YAML_DOCUMENT_START_EVENT:
        if (++documents > 1) return fail("more than one document", e.start_mark);
        break;
      case YAML_SCALAR_EVENT: st = on_scalar(e); break;
      case YAML_ALIAS_EVENT: st = on_alias(e); break;
      case YAML_SEQUENCE_START_EVENT: st = on_start(e, false); break;
      case YAML_MAPPING_START_EVENT: st = on_start(e, true); break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: st = on_end(); break;
      default: break;
    }
    if (!st) return std::move(st).error();
  }
}

}  // namespace

Result<Value, std::string> read_document(std::string_view text) { return Builder(text).run(); }

}  // namespace quillory::yaml
