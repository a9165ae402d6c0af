#pragma once

// The public half of a minisign key pair, as the update settings carry it: the Base64 form
// of the key file's text ("untrusted comment: ..." line, then the key line).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillory {

using MinisignKeyId = std::array<uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<uint8_t, 32> key{};  // Ed25519
};

// Text of the key file, e.g. what `minisign -G` writes to its .pub file.
Result<MinisignPublicKey, std::string> parse_minisign_public_key_text(std::string_view text);
// The settings' form: the key file's text in Base64.
Result<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view base64_text);

// The key id as minisign prints it: 16 upper-case hex digits, last byte first.
std::string key_id_text(const MinisignKeyId& id);

// The lines of a minisign text file, a final CR of each line dropped; a line feed at the
// very end does not start another line.
std::vector<std::string_view> minisign_lines(std::string_view text);

}  // namespace quillory
