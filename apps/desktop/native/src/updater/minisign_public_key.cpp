/*
 * Reads a minisign public key. The outer text is base64 holding two lines, a comment line and a
 * base64 key line. minisign_lines splits the text into lines, and the key line must decode to 42
 * bytes: a 2-byte algorithm tag equal to kAlgorithm, an 8-byte key id and a 32-byte key.
 * key_id_text prints an id as hexadecimal.
 */
#include "updater/minisign_public_key.h"

#include <cstring>
#include <vector>

#include "updater/sodium_base64.h"

namespace quillory {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kAlgorithm = "Ed";

}  // namespace

// Splits on '\n' and drops one trailing '\r' from each line. A final newline adds no empty line:
// "a\r\nb\n" gives ["a", "b"], while "a\n\nb" gives ["a", "", "b"] and empty text gives no lines.
std::vector<std::string_view> minisign_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

Result<MinisignPublicKey, std::string> parse_minisign_public_key_text(std::string_view text) {
  const std::string prefix = "更新公钥无效：";
  const auto lines = minisign_lines(text);
  // An extra blank line in the middle makes three lines and is refused.
  if (lines.size() != 2 || lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix) {
    return prefix + "应为注释行和公钥行";
  }
  auto decoded = decode_base64(lines[1]);
  if (!decoded.ok()) return prefix + "公钥行" + decoded.error();
  const std::string& bytes = decoded->bytes;
  if (bytes.size() != 2 + 8 + 32) return prefix + "公钥长度不对";
  if (bytes.compare(0, 2, kAlgorithm) != 0) return prefix + "不是 Ed25519 公钥";
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), bytes.data() + 2, key.key_id.size());
  std::memcpy(key.key.data(), bytes.data() + 10, key.key.size());
  return key;
}

Result<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view base64_text) {
  auto text = decode_base64(base64_text);
  if (!text.ok()) return "更新公钥无效：" + text.error();
  return parse_minisign_public_key_text(text->bytes);
}

std::string key_id_text(const MinisignKeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Walks the id from its last byte to its first, in uppercase, two digits per byte. For example,
  // bytes {0x01, 0xAB} print as "AB01".
  for (size_t i = id.size(); i-- > 0;) {
    text.push_back(kHex[id[i] >> 4]);
    text.push_back(kHex[id[i] & 0xf]);
  }
  return text;
}

}  // namespace quillory
