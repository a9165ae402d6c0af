#include "codec/entity_codec.h"

#include <algorithm>
#include <optional>

#include "codec/frontmatter.h"
#include "codec/frontmatter_numbers.h"
#include "json/reader.h"
#include "json/utf8.h"
#include "json/writer.h"
#include "model/format1_numbers.h"
#include "yaml/reader.h"
#include "yaml/writer.h"

namespace quillory {
namespace {

constexpr std::string_view kOpening = "---\n";
constexpr std::string_view kClosing = "\n---\n";

enum class FileFormat { Json, Markdown };

// The part of the last path component after its last ".", when the component has one
// that is not its first character. Neither extension holds a "." or "/", so a path ending
// in ".json" or ".md" has it as that part, unless the dot starts the component; the path is
// not searched from its end.
std::optional<FileFormat> format_of(std::string_view path) {
  const auto dot_not_first = [&](std::string_view suffix) {
    const size_t dot = path.size() - suffix.size();
    return dot > 0 && path[dot - 1] != '/';
  };
  constexpr std::string_view kJson = ".json";
  constexpr std::string_view kMarkdown = ".md";
  if (path.ends_with(kJson)) {
    if (dot_not_first(kJson)) return FileFormat::Json;
  } else if (path.ends_with(kMarkdown)) {
    if (dot_not_first(kMarkdown)) return FileFormat::Markdown;
  }
  return std::nullopt;
}

CommandError unsupported_extension() { return CommandError::unsupported(std::string(kUnsupportedExtensionMessage)); }

// The first fault of a text that is not UTF-8, worded as decoders commonly word it.
std::optional<std::string> utf8_fault(std::string_view bytes) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();
  if (json::utf8::valid(begin, end)) return std::nullopt;
  for (const unsigned char* p = begin; p < end;) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    size_t bad = 0;
    size_t length = json::utf8::sequence_length(p, end, &bad);
    if (length != 0) {
      p += length;
      continue;
    }
    std::string index = std::to_string(p - begin);
    bool cut_short = *p >= 0xC2 && *p <= 0xF4 && p + bad == end;
    if (cut_short) return "incomplete utf-8 byte sequence from index " + index;
    return "invalid utf-8 sequence of " + std::to_string(bad) + " bytes from index " + index;
  }
  return std::nullopt;
}

// CR LF becomes LF. A run of CRs that ends in CR LF folds whole: folding only the last
// pair would leave a new CR LF in the text, which the next save would write and the next
// read fold again, losing one CR per save.
std::string fold_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      size_t j = i;
      while (j < text.size() && text[j] == '\r') ++j;
      if (j < text.size() && text[j] == '\n') {
        i = j - 1;  // the LF is copied next
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Whether the key is one of kEnvelopeKeys, decided by its length first: every member of
// every file is asked.
constexpr bool is_envelope_key(std::string_view key) {
  switch (key.size()) {
    case 2: return key == "id";
    case 4: return key == "type";
    case 8: return key == "revision";
    case 10: return key == "updated_at" || key == "updated_by";
    case 14: return key == "schema_version";
    default: return false;
  }
}
static_assert(std::all_of(kEnvelopeKeys.begin(), kEnvelopeKeys.end(), is_envelope_key));

Result<EntityDocument> decode_json(std::string_view bytes) {
  auto parsed = json::parse(bytes);
  if (!parsed) return CommandError::corrupt("JSON 实体损坏：" + parsed.error().message());
  if (auto failure = check_format1_numbers(*parsed)) return CommandError::corrupt(std::move(*failure));
  if (!parsed->is_object()) return CommandError::corrupt("JSON 实体必须是对象。");
  return envelope_from_entity_map(std::move(parsed->as_object()), std::nullopt);
}

Result<EntityDocument> decode_markdown(std::string_view bytes) {
  if (auto fault = utf8_fault(bytes)) return CommandError::corrupt("Markdown 不是 UTF-8：" + *fault);
  std::string folded;
  std::string_view text = bytes;
  if (bytes.find("\r\n") != std::string_view::npos) {
    folded = fold_crlf(bytes);
    text = folded;
  }
  if (!text.starts_with(kOpening)) return CommandError::corrupt("Markdown 缺少 YAML Frontmatter。");
  std::string_view rest = text.substr(kOpening.size());
  size_t close = rest.find(kClosing);
  if (close == std::string_view::npos) return CommandError::corrupt("Markdown Frontmatter 未闭合。");
  // The reader sees the line feed that ends the last frontmatter line: without it a
  // literal block at the end would lose its final line break.
  auto frontmatter = yaml::read_document(rest.substr(0, close + 1));
  if (!frontmatter) return CommandError::corrupt("YAML Frontmatter 损坏：" + frontmatter.error());
  if (auto failure = check_yaml_numbers(*frontmatter)) return CommandError::corrupt(std::move(*failure));
  auto converted = frontmatter_to_json_value(std::move(frontmatter).value());
  if (!converted) return CommandError::corrupt("YAML 无法转换：" + converted.error());
  if (auto failure = check_format1_numbers(*converted)) return CommandError::corrupt(std::move(*failure));
  if (!converted->is_object()) return CommandError::corrupt("YAML Frontmatter 必须是对象。");
  return envelope_from_entity_map(std::move(converted->as_object()), std::string(rest.substr(close + kClosing.size())));
}

}  // namespace

Result<EntityDocument> decode_entity_file(std::string_view path, std::string_view bytes) {
  std::optional<FileFormat> format = format_of(path);
  if (!format) return unsupported_extension();
  return *format == FileFormat::Json ? decode_json(bytes) : decode_markdown(bytes);
}

Result<EntityDocument> envelope_from_entity_map(json::Object object, std::optional<std::string> body) {
  json::sort_members(object);  // callers' objects are sorted already; this keeps it so
  // One pass moves the envelope members out, in key order, and closes the gaps.
  json::Object envelope;
  envelope.reserve(kEnvelopeKeys.size());
  size_t kept = 0;
  for (json::Member& member : object) {
    if (is_envelope_key(member.key)) {
      envelope.push_back(std::move(member));
    } else {
      if (&object[kept] != &member) object[kept] = std::move(member);
      ++kept;
    }
  }
  object.resize(kept);
  auto read = envelope_from_json_value(json::Value(std::move(envelope)));
  if (!read) return CommandError::corrupt("实体 Envelope 损坏：" + read.error());
  return EntityDocument{std::move(read).value(), std::move(object), std::move(body)};
}

Result<std::string> encode_entity_file(std::string_view path, const EntityDocument& document) {
  if (auto checked = check_document_numbers(document); !checked) return std::move(checked).error();
  json::Object entity = document.fields;
  json::sort_members(entity);
  json::Value envelope = envelope_to_json_object(document.envelope);
  if (!envelope.is_object()) return CommandError::corrupt("Envelope 编码结果不是对象。");
  for (json::Member& member : envelope.as_object()) {
    json::sorted_insert(entity, std::move(member.key), std::move(member.value));
  }
  json::Value entity_value(std::move(entity));
  if (auto failure = check_format1_numbers(entity_value)) return CommandError::validation(std::move(*failure));

  std::optional<FileFormat> format = format_of(path);
  if (!format) return unsupported_extension();
  std::string out;
  if (*format == FileFormat::Json) {
    json::write(entity_value, out, json::WriteOptions{.pretty = true, .sort_keys = true});
    out += '\n';
    return out;
  }
  auto frontmatter = json_to_yaml_value(std::move(entity_value));
  if (!frontmatter) return std::move(frontmatter).error();
  out += kOpening;
  if (auto written = yaml::write_document(*frontmatter, out); !written) {
    return CommandError::corrupt("YAML 无法编码：" + written.error());
  }
  out += kClosing.substr(1);
  if (document.body) out += *document.body;
  return out;
}

}  // namespace quillory
