#pragma once

// The lenient readings by which views take values out of stored records. A record may have
// been written by another tool or an older version, so a view never fails on it: a field of
// the wrong JSON type counts as absent and the reader's default stands in. Each reading has
// one helper here, in two forms: over a stored value (null pointer = absent) for values
// nested inside a field, and over a record's field by name. Field names match byte for
// byte; envelope keys (`id`, `updated_at`, ...) are never fields, see record_updated_at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/document.h"

namespace quillory {

// The stored value of a field; null when the record has no such field.
const json::Value* record_field(const EntityDocument& record, std::string_view field);

// --- Over one stored value ---------------------------------------------------------------

// The text of a JSON string (an empty one stays empty); "" for anything else.
std::string text_or_empty(const json::Value* value);
// The text of a non-empty JSON string; none for an empty one or anything else.
std::optional<std::string> optional_text(const json::Value* value);
// A JSON number written as an integer literal within the signed 64-bit range; none for a
// fraction, an exponent, a value out of range and anything not a number (digits in a text
// included).
std::optional<int64_t> integer_value(const json::Value* value);
// integer_value, or `fallback`.
int64_t integer_or(const json::Value* value, int64_t fallback);
// Only JSON true; false for false, absence, the text "true", the number 1, ...
bool is_true(const json::Value* value);
// A reference to another record: a JSON string in any of the four UUID forms (32 digits,
// hyphenated, braced, "urn:uuid:"; either case), taken as it stands (no trimming). None
// for anything else.
std::optional<Uuid> reference_value(const json::Value* value);
// A list of references, stored either as an array (its elements read by reference_value,
// the others passed over) or as one text of references separated by "," (each piece
// trimmed of Unicode white space; pieces that are no UUID passed over). Anything else
// gives an empty list. Stored order; repeats kept.
std::vector<Uuid> reference_list_value(const json::Value* value);
// A link stored either as a record's numeric id or as its UUID: a JSON integer unchanged,
// a reference_value turned into its numeric id; none otherwise.
std::optional<int64_t> numeric_id_value(const json::Value* value);
// An array of such links in stored order, elements that are neither passed over; an empty
// list when the value is not an array.
std::vector<int64_t> numeric_id_array(const json::Value* value);

// --- Over a record's field ----------------------------------------------------------------

std::string record_text(const EntityDocument& record, std::string_view field);
std::optional<std::string> record_optional_text(const EntityDocument& record,
                                                std::string_view field);
std::optional<int64_t> record_integer(const EntityDocument& record, std::string_view field);
int64_t record_integer_or(const EntityDocument& record, std::string_view field, int64_t fallback);
bool record_true(const EntityDocument& record, std::string_view field);
std::optional<Uuid> record_reference(const EntityDocument& record, std::string_view field);
std::vector<Uuid> record_reference_list(const EntityDocument& record, std::string_view field);
std::optional<int64_t> record_numeric_id(const EntityDocument& record, std::string_view field);
std::vector<int64_t> record_numeric_id_array(const EntityDocument& record, std::string_view field);

// --- The record itself --------------------------------------------------------------------

// The record's own numeric id and canonical UUID text.
int64_t record_id(const EntityDocument& record);
std::string record_entity_id(const EntityDocument& record);
// The time of the record's last write, from its envelope, in the form every write stamps:
// RFC 3339 in UTC with the offset "+00:00" ("2024-05-01T08:30:00+00:00").
std::string record_updated_at(const EntityDocument& record);

}  // namespace quillory
