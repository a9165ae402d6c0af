/*
 * Describes the archive payloads and views to the shapes library. Each shape lists a struct's JSON
 * keys in order and maps each key to a member. The `.optional()` mark lets a key be absent or
 * null; in the array form its slot must still be there. The `read_json` overloads decode a request
 * value through its shape and return the shape's error message. The `write_json` overloads render
 * a view through its shape into `out`. Key order in each shape is both the written key order and
 * the element order of the array form, so reordering fields changes the wire format both ways.
 */
#include "features/archives/archive_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using T = TextArchivePayload;
using U = UploadArchivePayload;
using A = ArchiveApplyPayload;
using Q = ArchiveQuery;
using D = ArchiveDto;
using R = ApplyArchiveResult;

// Notes may be left out of an object, but the array form still needs four elements, with null in
// the last slot to leave notes none.
constexpr auto kText = shapes::shape<T>("TextArchivePayload",
                                          field("person_id", &T::person_id),
                                          field("title", &T::title),
                                          field("content_text", &T::content_text),
                                          field("notes", &T::notes).optional());

// Each element of `bytes` must be an integer from 0 to 255. Per the tests, 256, -1 and 1.0 fail as
// an invalid number, and a string such as base64 text is refused because a sequence is expected.
constexpr auto kUpload = shapes::shape<U>("UploadArchivePayload",
                                            field("person_id", &U::person_id),
                                            field("title", &U::title).optional(),
                                            field("notes", &U::notes).optional(),
                                            field("file_name", &U::file_name),
                                            field("mime_type", &U::mime_type).optional(),
                                            field("bytes", &U::bytes));

// Both keys are optional, so "{}" decodes to a default payload. An empty `selected_fields` list
// stays a present, empty list rather than none.
constexpr auto kApply = shapes::shape<A>("ArchiveApplyPayload",
                                           field("selected_fields", &A::selected_fields).optional(),
                                           field("overwrite", &A::overwrite).optional());

// Every filter key is optional. No range is checked here for `limit` or `offset`; a limit of 500
// decodes as is.
constexpr auto kQuery = shapes::shape<Q>("ArchiveQuery",
                                           field("person_id", &Q::person_id).optional(),
                                           field("q", &Q::q).optional(),
                                           field("limit", &Q::limit).optional(),
                                           field("offset", &Q::offset).optional());

// Writing follows this order. A none optional is written as null rather than dropped, so every
// view carries all nineteen keys.
constexpr auto kDto = shapes::shape<D>("ArchiveDto",
                                         field("id", &D::id),
                                         field("person_id", &D::person_id),
                                         field("person_name", &D::person_name).optional(),
                                         field("title", &D::title),
                                         field("archive_type", &D::archive_type),
                                         field("file_name", &D::file_name).optional(),
                                         field("stored_path", &D::stored_path).optional(),
                                         field("mime_type", &D::mime_type).optional(),
                                         field("size_bytes", &D::size_bytes).optional(),
                                         field("content_text", &D::content_text).optional(),
                                         field("parse_status", &D::parse_status).optional(),
                                         field("parse_error", &D::parse_error).optional(),
                                         field("parsed_summary", &D::parsed_summary).optional(),
                                         field("parsed_fields", &D::parsed_fields).optional(),
                                         field("parsed_at", &D::parsed_at).optional(),
                                         field("applied_at", &D::applied_at).optional(),
                                         field("notes", &D::notes).optional(),
                                         field("created_at", &D::created_at),
                                         field("updated_at", &D::updated_at));

// Content and `file_url` are optional, so one preview can carry the text and another the file
// path, with null for the other.
constexpr auto kPreview = shapes::shape<ArchivePreview>(
    "ArchivePreview", field("archive_id", &ArchivePreview::archive_id),
    field("preview_type", &ArchivePreview::preview_type),
    field("content", &ArchivePreview::content).optional(),
    field("file_url", &ArchivePreview::file_url).optional(),
    field("file_name", &ArchivePreview::file_name).optional(),
    field("mime_type", &ArchivePreview::mime_type).optional());

// The archive is written first as a nested object, followed by the two field-name lists, which are
// written as arrays even when empty.
constexpr auto kResult = shapes::shape<R>("ApplyArchiveResult",
                                            field("archive", &R::archive),
                                            field("applied_fields", &R::applied_fields),
                                            field("skipped_fields", &R::skipped_fields));

// Constructed at namespace scope from all seven shapes above, so each must be defined earlier in
// this file.
const shapes::Registered kRegistered(kText, kUpload, kApply, kQuery, kDto, kPreview, kResult);

}  // namespace

// Fills `out` through the shape's read and passes on the message it reports.
std::optional<std::string> read_json(const json::Value& value, TextArchivePayload& out) {
  return kText.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, UploadArchivePayload& out) {
  return kUpload.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ArchiveApplyPayload& out) {
  return kApply.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, ArchiveQuery& out) {
  return kQuery.read(value, out);
}
// Writes into `out` through the shape's write; the view itself is left unchanged.
void write_json(const ArchiveDto& archive, std::string& out) { kDto.write(archive, out); }
void write_json(const ArchivePreview& preview, std::string& out) { kPreview.write(preview, out); }
void write_json(const ApplyArchiveResult& result, std::string& out) { kResult.write(result, out); }

}  // namespace quillory
