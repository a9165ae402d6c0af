#pragma once

// minisign signatures: reading the four-line signature file and checking it. A signature
// is good only when all of this holds: its algorithm is "ED" (the BLAKE2b-512 hash of the
// file is signed) or the legacy "Ed" (the file itself is signed); its key id is the
// key's; the Ed25519 signature verifies; and the global signature over the signature and
// the trusted comment verifies, so that the comment cannot be changed either.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "updater/minisign_public_key.h"

namespace quillory {

enum class MinisignAlgorithm { Prehashed, Legacy };

struct MinisignSignature {
  MinisignAlgorithm algorithm = MinisignAlgorithm::Prehashed;
  MinisignKeyId key_id{};
  std::array<uint8_t, 64> signature{};
  std::string trusted_comment;  // without the "trusted comment: " prefix
  std::array<uint8_t, 64> global_signature{};
};

// The text of a .minisig file.
Result<MinisignSignature, std::string> parse_minisign_signature(std::string_view text);

// Checks `message` against the signature; the reason names what did not hold.
Result<void, std::string> verify_minisign(const MinisignPublicKey& key,
                                          const MinisignSignature& signature,
                                          std::string_view message);

}  // namespace quillory
