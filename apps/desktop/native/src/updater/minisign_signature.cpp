/*
 * Reads a four-line minisign signature file into its parts and checks a message against it with
 * libsodium. parse_minisign_signature splits the text with minisign_lines and checks both comment
 * prefixes. It then Base64-decodes the signature and global-signature lines and cuts the 74-byte
 * signature line into algorithm, key id and Ed25519 signature. verify_minisign then compares key
 * ids, checks the signature over the message (or over its BLAKE2b-512 hash), and finally checks
 * the global signature over signature plus trusted comment; the first step that fails names the
 * reason.
 */
#include "updater/minisign_signature.h"

#include <sodium.h>

#include <cstring>

#include "updater/sodium_base64.h"

namespace quillory {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

}  // namespace

Result<MinisignSignature, std::string> parse_minisign_signature(std::string_view text) {
  // Every format error starts with this prefix, so a malformed file reads differently from a
  // signature that fails its check.
  const std::string prefix = "签名格式无效：";
  const auto lines = minisign_lines(text);
  if (lines.size() != 4) return prefix + "应有四行";
  // substr clamps to the line's length, so a line shorter than the prefix just fails the compare
  // instead of throwing.
  if (lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix) {
    return prefix + "缺少不可信注释行";
  }
  // The prefix includes its trailing space, so the stored trusted comment starts after it.
  if (lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix) {
    return prefix + "缺少可信注释行";
  }
  auto decoded_body = decode_base64(lines[1]);
  if (!decoded_body.ok()) return prefix + "签名行" + decoded_body.error();
  const std::string& body = decoded_body->bytes;
  // The signature line holds 2 algorithm bytes, the 8-byte key id and the 64-byte Ed25519
  // signature, 74 bytes in all; the fixed-offset copies below rely on this size.
  if (body.size() != 2 + 8 + 64) return prefix + "签名行长度不对";
  auto decoded_global = decode_base64(lines[3]);
  if (!decoded_global.ok()) return prefix + "全局签名行" + decoded_global.error();
  const std::string& global = decoded_global->bytes;
  if (global.size() != 64) return prefix + "全局签名行长度不对";

  MinisignSignature signature;
  // Only the first two decoded bytes name the algorithm; any pair other than "ED" or "Ed", such as
  // "EX", is refused.
  if (body.compare(0, 2, "ED") == 0) {
    signature.algorithm = MinisignAlgorithm::Prehashed;
  } else if (body.compare(0, 2, "Ed") == 0) {
    signature.algorithm = MinisignAlgorithm::Legacy;
  } else {
    return prefix + "未知的签名算法";
  }
  std::memcpy(signature.key_id.data(), body.data() + 2, signature.key_id.size());
  std::memcpy(signature.signature.data(), body.data() + 10, signature.signature.size());
  // Kept exactly as read, since the global signature covers these bytes.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::memcpy(signature.global_signature.data(), global.data(), signature.global_signature.size());
  return signature;
}

Result<void, std::string> verify_minisign(const MinisignPublicKey& key,
                                          const MinisignSignature& signature,
                                          std::string_view message) {
  if (!sodium_ready()) return std::string("无法初始化签名库");
  // The key id is compared before any cryptography, so a file signed by another key reports both
  // ids rather than a bare invalid signature.
  if (signature.key_id != key.key_id) {
    return "签名的密钥 ID " + key_id_text(signature.key_id) + " 与更新公钥 " +
           key_id_text(key.key_id) + " 不符";
  }
  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  int status = 0;
  if (signature.algorithm == MinisignAlgorithm::Prehashed) {
    // crypto_generichash_BYTES_MAX is 64, so the unkeyed BLAKE2b digest is the 512-bit one that
    // the "ED" form signs.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data, message.size(), nullptr, 0);
    status = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                         key.key.data());
  } else {
    status = crypto_sign_verify_detached(signature.signature.data(), data, message.size(),
                                         key.key.data());
  }
  if (status != 0) return std::string("更新包的签名无效");

  // The global signature covers the 64 raw signature bytes followed by the trusted comment text,
  // so editing the comment or pairing it with another signature fails here.
  std::string signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment += signature.trusted_comment;
  status = crypto_sign_verify_detached(
      signature.global_signature.data(),
      reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
      key.key.data());
  if (status != 0) return std::string("可信注释的签名无效");
  return {};
}

}  // namespace quillory
