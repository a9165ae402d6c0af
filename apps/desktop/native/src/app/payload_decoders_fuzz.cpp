// Every payload a command takes, decoded from arbitrary JSON: the first byte picks the type,
// the rest is the argument's text. The argument must decode the same whether the call
// carries it as a parsed value or as the JSON text the page posted (the upload reads its
// own text without building a value per byte), with the same failure text; a decoded
// payload that can be written must read back to itself.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/arguments.h"
#include "dispatch/invocation.h"
#include "features/archives/archive_shapes.h"
#include "features/card/public_card.h"
#include "features/import/contact_import_shapes.h"
#include "features/interactions/interaction_shapes.h"
#include "features/organizations/organization_payloads.h"
#include "features/owner_profile/owner_profile.h"
#include "features/people/person_batch.h"
#include "features/people/person_payload.h"
#include "features/people/person_query.h"
#include "features/projects/project_shapes.h"
#include "features/relationship_types/relationship_type_shapes.h"
#include "features/relationships/relationship_shapes.h"
#include "features/reminders/reminder_shapes.h"
#include "features/tags/tag_shapes.h"
#include "features/workspace/workspace_manifest.h"
#include "json/reader.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

// Reports the payload type, the broken property, the argument text and an optional detail, then
// aborts so the fuzzer keeps the input as a crash. The %.*s precision is needed because the text
// view is not null-terminated.
[[noreturn]] void fail(const char* type, const char* what, std::string_view text,
                       const std::string& detail = "") {
  std::fprintf(stderr, "%s: %s\ntext: %.*s\n%s\n", type, what, static_cast<int>(text.size()),
               text.data(), detail.c_str());
  std::abort();
}

// Checks every property for one payload type on one argument text. It returns quietly when they
// all hold and aborts otherwise.
template <class T>
void check(const char* type, std::string_view text) {
  Result<json::Value, std::string> value = json::parse_json_value(text);
  // Text that is not JSON only matters for a type that has its own read_json_text reader, which
  // must reject that text too.
  if (!value.ok()) {
    if constexpr (requires(T out) { read_json_text(text, out); }) {
      T out{};
      if (!read_json_text(text, out)) fail(type, "accepted a text that is not JSON", text);
    }
    return;
  }
  // Decoding the parsed value directly is the reference that both argument paths are compared
  // against.
  Result<T, std::string> decoded = decode_json<T>(value.value());

  // The same argument as a parsed call and as the call's text.
  json::Object call;
  // The value form nests the parsed argument under payload. The text form builds the same object
  // by splicing the raw text, so text [1] becomes {"payload":[1]}.
  json::sorted_insert(call, "payload", value.value());
  const InvokeArguments as_value{json::Value(std::move(call))};
  const InvokeArguments as_text{ArgumentsText{"{\"payload\":" + std::string(text) + "}"}};
  auto from_value = decode_argument<T>(as_value, "fuzz", "payload");
  auto from_text = decode_argument<T>(as_text, "fuzz", "payload");
  // The error text shown is the error of whichever side failed.
  if (from_value.ok() != decoded.ok()) fail(type, "argument and payload decoding differ", text);
  if (from_value.ok() != from_text.ok()) {
    fail(type, "value and text decoding differ", text,
         from_value.ok() ? from_text.error().text : from_value.error().text);
  }
  if (!from_value.ok()) {
    // When both sides fail, their messages must be identical, not just both failures.
    if (from_value.error().text != from_text.error().text) {
      fail(type, "failure texts differ", text,
           from_value.error().text + "\n" + from_text.error().text);
    }
    return;
  }
  // Types without operator== skip the payload comparisons, so only their success or failure is
  // compared.
  if constexpr (std::equality_comparable<T>) {
    if (!(from_value.value() == from_text.value())) fail(type, "decoded payloads differ", text);
    if (!(from_value.value() == decoded.value())) fail(type, "decoded payloads differ", text);
  }
  // The round trip (write, parse, decode) needs both a writer and equality. The result must equal
  // the first decoded payload.
  if constexpr (requires(const T& v, std::string& out) { write_json(v, out); }) {
    if constexpr (std::equality_comparable<T>) {
      const std::string written = to_json_text(decoded.value());
      auto again_value = json::parse_json_value(written);
      // Each failing stage reports the written text as its detail.
      if (!again_value.ok()) fail(type, "written payload is not JSON", text, written);
      auto again = decode_json<T>(again_value.value());
      if (!again.ok()) fail(type, "written payload does not decode", text, written + "\n" + again.error());
      if (!(again.value() == decoded.value())) fail(type, "written payload reads back changed", text, written);
    }
  }
}

// Pairs the type's name, used in the failure report, with check instantiated for that type.
struct Decoder {
  const char* type;
  void (*check)(const char* type, std::string_view text);
};

// The order decides which first byte picks which type. Byte b picks entry b modulo 31, so bytes 0
// and 31 both pick PersonPayload. Reordering or inserting entries changes what existing corpus
// inputs exercise.
constexpr Decoder kDecoders[] = {
    {"PersonPayload", &check<PersonPayload>},
    {"PersonQuery", &check<PersonQuery>},
    {"PersonBatchPayload", &check<PersonBatchPayload>},
    {"SocialAccount", &check<SocialAccount>},
    {"OrganizationCreate", &check<OrganizationCreate>},
    {"OrganizationQuery", &check<OrganizationQuery>},
    {"TagPayload", &check<TagPayload>},
    {"TagQuery", &check<TagQuery>},
    {"RelationshipTypePayload", &check<RelationshipTypePayload>},
    {"RelationshipTypeQuery", &check<RelationshipTypeQuery>},
    {"RelationshipPayload", &check<RelationshipPayload>},
    {"OwnerProfilePayload", &check<OwnerProfilePayload>},
    {"ApplyImportPayload", &check<ApplyImportPayload>},
    {"ContactsPreviewPayload", &check<ContactsPreviewPayload>},
    {"VCardCandidate", &check<VCardCandidate>},
    {"NativeContactInput", &check<NativeContactInput>},
    {"PublicCardV1", &check<PublicCardV1>},
    {"InteractionPayload", &check<InteractionPayload>},
    {"InteractionQuery", &check<InteractionQuery>},
    {"ReminderPayload", &check<ReminderPayload>},
    {"ReminderQuery", &check<ReminderQuery>},
    {"SnoozePayload", &check<SnoozePayload>},
    {"ProjectPayload", &check<ProjectPayload>},
    {"ProjectQuery", &check<ProjectQuery>},
    {"ProjectPersonPayload", &check<ProjectPersonPayload>},
    {"ProjectOrganizationPayload", &check<ProjectOrganizationPayload>},
    {"TextArchivePayload", &check<TextArchivePayload>},
    {"UploadArchivePayload", &check<UploadArchivePayload>},
    {"ArchiveApplyPayload", &check<ArchiveApplyPayload>},
    {"ArchiveQuery", &check<ArchiveQuery>},
    {"WorkspaceManifest", &check<WorkspaceManifest>},
};

}  // namespace
}  // namespace quillory

// The libFuzzer entry point, called once per generated input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no byte to pick a type, so it is skipped.
  if (size == 0) return 0;
  const quillory::Decoder& decoder = quillory::kDecoders[data[0] % std::size(quillory::kDecoders)];
  // Everything after the selector byte, possibly nothing, is the argument text. Returning 0 tells
  // the fuzzer the input was handled.
  decoder.check(decoder.type, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
