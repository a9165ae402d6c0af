#pragma once

// The block-style YAML writer: two-space indentation, a sequence under a key at the key's
// indentation, "[]" and "{}" for empty collections, Unicode unescaped and lines never
// folded. Strings are written plain when read_document() would give back the same string,
// single-quoted when plain text would read as something else (null, a boolean, a number),
// as a literal block when they hold line feeds, and double-quoted with escapes when nothing
// else keeps them exact (control characters, a space before a line feed).

#include <string>
#include <string_view>

#include "base/result.h"
#include "yaml/value.h"

namespace quillory::yaml {

// Appends the text of a document holding the value, ending with a line feed. Refused, with
// `out` then holding a partial text: strings that are not valid UTF-8, tags that no YAML
// tag text can carry, a tagged value whose node is tagged again, and nesting deeper than
// the reader takes.
Result<void, std::string> write_document(const Value& value, std::string& out);

// "!" and one or more characters that a tag's short form carries unchanged, so that the
// text is written as a tag and read back as the same tag text: letters, digits and
// -_;/?:@&=+$.~*'() (no "!" after the first, no "%" escapes, no flow indicators).
bool is_local_tag(std::string_view text);

}  // namespace quillory::yaml
