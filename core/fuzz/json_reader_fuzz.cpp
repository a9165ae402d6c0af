// Any text the reader accepts must survive being written compact and read again: the
// value model keeps number text and key order, so nothing may change on the way.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"

namespace quillory {
namespace {

using json::ReadOptions;

[[noreturn]] void fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "json round trip: %s\nfirst:  %s\nsecond: %s\n", what, first.c_str(),
               second.c_str());
  std::abort();
}

void round_trip(std::string_view text, const ReadOptions& options) {
  auto parsed = json::parse(text, options);
  if (!parsed.ok()) return;
  const std::string compact = json::to_compact(parsed.value());
  auto again = json::parse(compact, options);
  if (!again.ok()) fail(again.error().message().c_str(), compact, "");
  if (!(again.value() == parsed.value())) {
    fail("values differ", compact, json::to_compact(again.value()));
  }
  // Pretty text must read back to the same value as well.
  const std::string pretty = json::to_pretty(parsed.value());
  auto from_pretty = json::parse(pretty, options);
  if (!from_pretty.ok()) fail(from_pretty.error().message().c_str(), pretty, "");
  if (!(from_pretty.value() == parsed.value())) {
    fail("pretty values differ", pretty, json::to_pretty(from_pretty.value()));
  }
}

}  // namespace
}  // namespace quillory

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quillory::round_trip(text, quillory::json::ReadOptions{});
  // Members in text order, repeats kept: the writer must keep them as they are.
  quillory::round_trip(text, quillory::json::ReadOptions{.sort_objects = false, .require_utf8 = true});
  return 0;
}
