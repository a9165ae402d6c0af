/*
 * Turns the feed's JSON text into one of three results: an offer for the running program, none
 * when the feed's version does not take precedence over it, or an error text for the user. The
 * checks run in a fixed order, so the first fault found decides the message. That order is the
 * JSON itself, then the version, and only for a newer version the optional notes and date, the
 * platforms table, and this platform's url and signature. Member lookups go through two helpers
 * that share one error prefix.
 */
#include "updater/update_feed.h"

#include "json/reader.h"

namespace quillory {
namespace {

// Prefix shared by the errors about a malformed feed; the error for a missing package on this
// platform is built without it.
const std::string kPrefix = "更新信息无效：";

// A text member: none when absent or null; any other type is an error.
Result<std::optional<std::string>, std::string> optional_text(const json::Value& object,
                                                              std::string_view key) {
  const json::Value* value = object.find(key);
  // A JSON null counts as absent, so `"notes": null` yields none rather than an error.
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return kPrefix + "“" + std::string(key) + "”应为文本";
  return std::optional<std::string>(value->as_string());
}

// A text member that must be there and not be empty.
Result<std::optional<std::string>, std::string> required_text(const json::Value& object,
                                                              std::string_view key) {
  auto text = optional_text(object, key);
  if (!text.ok()) return text.error();
  // An empty string is reported the same way as a missing member, e.g. `"url": ""` gives the
  // missing-url message.
  if (!text->has_value() || text->value().empty()) {
    return kPrefix + "缺少“" + std::string(key) + "”";
  }
  return text;
}

}  // namespace

// Chosen at compile time from the target architecture; every key carries the "linux-" prefix.
std::string_view build_platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__arm__)
  return "linux-armv7";
#elif defined(__i386__)
  return "linux-i686";
#else
  return "linux-unknown";
#endif
}

Result<std::optional<OfferedUpdate>, std::string> read_update_feed(
    std::string_view json_text, const SemanticVersion& running, std::string_view running_text,
    std::string_view platform) {
  auto document = json::parse_json_value(json_text);
  if (!document.ok()) return kPrefix + document.error();
  if (!document->is_object()) return kPrefix + "应为 JSON 对象";
  auto version_text = required_text(*document, "version");
  if (!version_text.ok()) return version_text.error();
  auto version = parse_semantic_version(**version_text);
  if (!version.ok()) return kPrefix + version.error();
  // Returning here, before platforms is looked at, lets a feed for an older or equal release leave
  // out its packages entirely.
  if (!is_newer(*version, running)) return std::optional<OfferedUpdate>();

  auto notes = optional_text(*document, "notes");
  if (!notes.ok()) return notes.error();
  auto date = optional_text(*document, "pub_date");
  if (!date.ok()) return date.error();
  const json::Value* platforms = document->find("platforms");
  if (platforms == nullptr || !platforms->is_object()) return kPrefix + "缺少“platforms”";
  // The platform key is looked up exactly as given, so a feed that lists only other platforms is
  // refused with a message naming both the version and the platform.
  const json::Value* entry = platforms->find(platform);
  if (entry == nullptr || !entry->is_object()) {
    return "更新 " + **version_text + " 没有适用于 " + std::string(platform) + " 的安装包";
  }
  auto url = required_text(*entry, "url");
  if (!url.ok()) return url.error();
  auto signature = required_text(*entry, "signature");
  if (!signature.ok()) return signature.error();

  OfferedUpdate update;
  update.current_version = std::string(running_text);
  update.version = std::move(**version_text);
  update.date = std::move(date).value();
  update.notes = std::move(notes).value();
  update.url = std::move(**url);
  update.signature = std::move(**signature);
  return std::optional<OfferedUpdate>(std::move(update));
}

}  // namespace quillory
