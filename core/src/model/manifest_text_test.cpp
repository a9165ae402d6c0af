// manifest.h uses std::array and std::optional through envelope.h without including them.
#include <array>
#include <optional>

#include "model/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillory {
namespace {

// Canonical ids: lowercase and hyphenated, as the reader requires.
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string kBy = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// One member each, with a space after the colon; the column numbers in the fault cases count from
// these texts.
const std::string F = R"("format": "quillory-workspace")";
const std::string V = R"("format_version": 1)";
const std::string W = R"("workspace_id": ")" + kId + "\"";
const std::string C = R"("created_at": "2024-05-01T08:30:00Z")";
const std::string B = R"("created_by": ")" + kBy + "\"";

// One member per line: the first member stands on line 2.
std::string object(const std::vector<std::string>& members) {
  std::string text = "{\n";
  for (size_t i = 0; i < members.size(); ++i) text += members[i] + (i + 1 < members.size() ? ",\n" : "\n");
  return text + "}";
}

// Flattens a manifest into one line of text, or prefixes the reason with error:, so success and
// failure compare as plain strings.
std::string read_or_error(const std::string& text) {
  auto manifest = manifest_from_json_text(text);
  if (!manifest.ok()) return "error: " + manifest.error();
  const WorkspaceManifest& m = manifest.value();
  return m.format + " " + std::to_string(m.format_version) + " " + m.workspace_id.to_string() + " " +
         m.created_at.to_rfc3339() + " " + (m.created_by ? m.created_by->to_string() : "none");
}

const std::string kFull = "quillory-workspace 1 " + kId + " 2024-05-01T08:30:00Z " + kBy;
// A created_by that is absent or null prints as none.
const std::string kNoCreator = "quillory-workspace 1 " + kId + " 2024-05-01T08:30:00Z none";

// One named input with the line read_or_error should produce for it.
struct Case {
  std::string name;
  std::string text;
  std::string expected;
};

TEST(ManifestText, ReadsEveryForm) {
  // The offset time case shows that the instant is kept but not the offset: 10:30:00+02:00 prints
  // back as 08:30:00Z. The last case shows that format is not compared with kManifestFormat, and
  // that 4294967295, the largest u32, is accepted.
  const Case cases[] = {
      {"all five", object({F, V, W, C, B}), kFull},
      {"compact, other order", R"({"created_by":")" + kBy + R"(","created_at":"2024-05-01T08:30:00Z","workspace_id":")" +
                                   kId + R"(","format_version":1,"format":"quillory-workspace"})",
       kFull},
      {"without created_by", object({F, V, W, C}), kNoCreator},
      {"created_by null", object({F, V, W, C, R"("created_by": null)"}), kNoCreator},
      {"unknown members skipped", object({R"("note": {"a": [1, {"b": null}]})", F, V, W, C, R"("x": 1)"}), kNoCreator},
      {"offset time", object({F, V, W, R"("created_at": "2024-05-01T10:30:00+02:00")"}), kNoCreator},
      {"array form", R"(["quillory-workspace", 1, ")" + kId + R"(", "2024-05-01T08:30:00Z", null])", kNoCreator},
      {"blanks after", object({F, V, W, C, B}) + " \n\t\r\n", kFull},
      {"values are not checked", object({R"("format": "other")", R"("format_version": 4294967295)", W, C}),
       "other 4294967295 " + kId + " 2024-05-01T08:30:00Z none"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_or_error(c.text), c.expected) << c.name;
}

// Duplicate keys report just after the key and any blanks behind it. Missing keys report just
// after the closing brace, and a short array just after its closing bracket, at column 89 for four
// elements. The deep case nests 127 arrays inside the object, so the limit trips on the last
// opening bracket at column 135: eight characters of prefix plus 127.
TEST(ManifestText, ReportsFaultsWithTheirPosition) {
  // The workspace id in upper case, which the canonical parser rejects.
  const std::string upper = "0F8FAD5B-D9CB-469F-A165-70867728950E";
  // Columns count from 1 and mark the last character consumed: in "format_version": 4294967296 the
  // number ends at column 28. Faults against a scalar stand after it, and its text is quoted in
  // the message. Faults against a container stand before its opening bracket, as [1] at column 18
  // and the object at column 10. A broken nul followed by a newline reports column 0 of the next
  // line.
  const Case cases[] = {
      {"u32 too large", object({F, R"("format_version": 4294967296)", W, C}),
       "invalid value: integer `4294967296`, expected u32 at line 3 column 28"},
      {"u32 negative", object({F, R"("format_version": -1)", W, C}),
       "invalid value: integer `-1`, expected u32 at line 3 column 20"},
      {"u32 fraction", object({F, R"("format_version": 1.5)", W, C}),
       "invalid type: floating point `1.5`, expected u32 at line 3 column 21"},
      {"u32 exponent", object({F, R"("format_version": 1e2)", W, C}),
       "invalid type: floating point `100.0`, expected u32 at line 3 column 21"},
      {"u32 string", object({F, R"("format_version": "1")", W, C}),
       "invalid type: string \"1\", expected u32 at line 3 column 21"},
      {"u32 array", object({F, R"("format_version": [1])", W, C}),
       "invalid type: sequence, expected u32 at line 3 column 18"},
      {"u32 null", object({F, R"("format_version": null)", W, C}),
       "invalid type: null, expected u32 at line 3 column 22"},
      {"u32 bad number", object({F, R"("format_version": 01)", W, C}), "invalid number at line 3 column 20"},
      {"format twice", object({F, V, F, W, C}), "duplicate field `format` at line 4 column 8"},
      {"format twice, blanks after the key", object({F, V, R"("format"   : 1)", W, C}),
       "duplicate field `format` at line 4 column 11"},
      {"created_by twice", object({B, F, V, W, C, B}), "duplicate field `created_by` at line 7 column 12"},
      {"missing workspace_id", object({F, V, C}), "missing field `workspace_id` at line 5 column 1"},
      {"first missing in declared order", object({V, C}), "missing field `format` at line 4 column 1"},
      {"empty object", "{}", "missing field `format` at line 1 column 2"},
      {"upper-case id", object({F, V, R"("workspace_id": ")" + upper + "\"", C}),
       "canonical UUID must use lowercase hyphenated text at line 4 column 54"},
      {"empty id", object({F, V, R"("workspace_id": "")", C}), "invalid length: found 0 at line 4 column 18"},
      {"id of the wrong type", object({F, V, R"("workspace_id": 5)", C}),
       "invalid type: integer `5`, expected a string at line 4 column 17"},
      {"format of the wrong type", object({R"("format": true)", V, W, C}),
       "invalid type: boolean `true`, expected a string at line 2 column 14"},
      {"format as object", object({R"("format": {"a": 1})", V, W, C}),
       "invalid type: map, expected a string at line 2 column 10"},
      {"created_at of the wrong type", object({F, V, W, R"("created_at": 1)"}),
       "invalid type: integer `1`, expected an RFC 3339 formatted date and time string at line 5 column 15"},
      {"created_at without offset", object({F, V, W, R"("created_at": "2024-05-01T08:30:00")"}),
       "premature end of input at line 5 column 35"},
      {"created_by broken null", object({F, V, W, C, R"("created_by": nul)"}), "expected ident at line 7 column 0"},
      {"created_by at the end", "{\"created_by\":", "EOF while parsing a value at line 1 column 14"},
      {"created_by upper case", object({F, V, W, C, R"("created_by": ")" + upper + "\""}),
       "canonical UUID must use lowercase hyphenated text at line 6 column 52"},
      {"first faulty member in text order wins",
       object({F, R"("workspace_id": 5)", R"("format_version": -1)", C}),
       "invalid type: integer `5`, expected a string at line 3 column 17"},
      {"array too short", R"(["quillory-workspace", 1, ")" + kId + R"(", "2024-05-01T08:30:00Z"])",
       "invalid length 4, expected struct WorkspaceManifest with 5 elements at line 1 column 89"},
      {"array too long", R"(["quillory-workspace", 1, ")" + kId + R"(", "2024-05-01T08:30:00Z", null, 7])",
       "trailing characters at line 1 column 97"},
      {"empty array", "[]", "invalid length 0, expected struct WorkspaceManifest with 5 elements at line 1 column 2"},
      {"string", "\"x\"", "invalid type: string \"x\", expected struct WorkspaceManifest at line 1 column 3"},
      {"number", " 5", "invalid type: integer `5`, expected struct WorkspaceManifest at line 1 column 2"},
      {"empty text", "", "EOF while parsing a value at line 1 column 0"},
      {"trailing characters", object({F, V, W, C}) + " x", "trailing characters at line 6 column 3"},
      {"syntax fault in a skipped member", object({R"("note": [1,})", F, V, W, C}),
       "expected value at line 2 column 12"},
      {"trailing comma", R"({"format":"quillory-workspace",})", "trailing comma at line 1 column 32"},
      {"key not a string", "{format: 1}", "expected `\"` at line 1 column 2"},
      {"missing colon", R"({"format" "x"})", "expected `:` at line 1 column 11"},
      {"unclosed", R"({"format":"x")", "EOF while parsing an object at line 1 column 13"},
      {"deep skipped member", "{\"note\":" + std::string(127, '[') + std::string(127, ']') + "}",
       "recursion limit exceeded at line 1 column 135"},
  };
  // Every fault case expects the error: prefix that read_or_error adds, so the expected texts hold
  // only the reason and position.
  for (const auto& c : cases) EXPECT_EQ(read_or_error(c.text), "error: " + c.expected) << c.name;
}

}  // namespace
}  // namespace quillory
