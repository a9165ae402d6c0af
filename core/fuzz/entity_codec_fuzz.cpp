// Whatever an entity file decodes to must encode, and the encoded bytes must decode to the
// same document: a record the program can read it must also be able to save unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec/entity_codec.h"
#include "json/writer.h"

namespace quillory {
namespace {

// Builds the failure text: the envelope as compact JSON, then the fields, then the body or
// "(none)". The fields are copied first because the document is const and the Value is built from
// a moved object.
std::string describe(const EntityDocument& document) {
  json::Object fields = document.fields;
  std::string out = json::to_compact(envelope_to_json_object(document.envelope));
  out += "\nfields: ";
  out += json::to_compact(json::Value(std::move(fields)));
  out += "\nbody: ";
  out += document.body ? json::to_compact(json::Value(*document.body)) : "(none)";
  return out;
}

// Aborting makes the fuzzer record the input as a crash; the path names which of the two tries
// failed.
[[noreturn]] void fail(std::string_view path, const char* what, const std::string& detail) {
  std::fprintf(stderr, "entity round trip (%.*s): %s\n%s\n", static_cast<int>(path.size()),
               path.data(), what, detail.c_str());
  std::abort();
}

// Input the decoder rejects is skipped. Only a document it accepts must encode, decode again and
// compare equal. The encoded bytes go into the message whenever the second decode or the
// comparison fails.
void round_trip(std::string_view path, std::string_view bytes) {
  auto decoded = decode_entity_file(path, bytes);
  if (!decoded.ok()) return;
  auto encoded = encode_entity_file(path, decoded.value());
  if (!encoded.ok()) fail(path, "decoded document does not encode", encoded.error().message);
  auto again = decode_entity_file(path, encoded.value());
  if (!again.ok()) {
    fail(path, "encoded file does not decode", again.error().message + "\n" + encoded.value());
  }
  if (!(again.value() == decoded.value())) {
    fail(path, "documents differ",
         describe(decoded.value()) + "\n--- after encoding:\n" + encoded.value() +
             "\n--- decodes to:\n" + describe(again.value()));
  }
}

}  // namespace
}  // namespace quillory

// The same bytes are tried under a .md path and a .json path, so both kinds of entity file see
// every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quillory::round_trip("people/a.md", bytes);
  quillory::round_trip("interactions/a.json", bytes);
  return 0;
}
