/*
 * Tests parsing and verification against signatures made by the minisign program, with a key pair
 * created per test in a temporary folder. The fixture writes a fixed message file and reads the
 * fresh public key, and check() runs parse then verify so each case yields a single reason string.
 * Cases cover both algorithms, CRLF line ends, a missing final line feed, and each way a file can
 * fail, each compared with its exact message. Two tests without the fixture parse fixed public key
 * texts.
 */
#include "updater/minisign_signature.h"

#include <gtest/gtest.h>

#include "updater/sodium_base64.h"
#include "updater/testing/test_tools.h"

namespace quillory {
namespace {

using testing::TempFolder;

// Signatures made by Debian's minisign over a small file, checked here without any server.
class MinisignSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setup stops when the key pair cannot be made, with a hint that the minisign program is
    // needed.
    ASSERT_TRUE(testing::make_signing_key(folder_.path(), "k", key_))
        << "the updater's tests need the minisign program";
    file_ = folder_ / "message";
    testing::write_file(file_, message_);
    auto key = parse_minisign_public_key_text(testing::read_file(key_.public_file));
    ASSERT_TRUE(key.ok()) << key.error();
    public_key_ = *key;
  }

  // Parse errors are returned unchanged, so a case's expected reason may come from either the
  // parse step or the verify step.
  Result<void, std::string> check(const std::string& signature_text, std::string_view message) {
    auto signature = parse_minisign_signature(signature_text);
    if (!signature.ok()) return signature.error();
    return verify_minisign(public_key_, *signature, message);
  }

  TempFolder folder_;
  testing::SigningKey key_;
  std::filesystem::path file_;
  std::string message_ = "update package bytes\n";
  MinisignPublicKey public_key_;
};

TEST_F(MinisignSignatureTest, AcceptsBothAlgorithms) {
  for (bool legacy : {false, true}) {
    // legacy false asks for the "ED" form and true for "Ed"; the trusted comment given here must
    // come back unchanged from parsing.
    const std::string text = testing::sign_file(key_, file_, "timestamp:1 file:message", legacy);
    ASSERT_FALSE(text.empty());
    auto signature = parse_minisign_signature(text);
    ASSERT_TRUE(signature.ok()) << signature.error();
    EXPECT_EQ(signature->algorithm, legacy ? MinisignAlgorithm::Legacy : MinisignAlgorithm::Prehashed);
    EXPECT_EQ(signature->trusted_comment, "timestamp:1 file:message");
    EXPECT_TRUE(check(text, message_).ok()) << (legacy ? "Ed" : "ED");
  }
}

TEST_F(MinisignSignatureTest, AcceptsWindowsLineEndsAndNoFinalLineFeed) {
  std::string text = testing::sign_file(key_, file_, "comment", false);
  std::string crlf;
  // Every LF becomes CRLF, so each line ends in a CR that minisign_lines has to drop.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(check(crlf, message_).ok());
  // Removes the final line feed, leaving the last line unterminated.
  text.pop_back();
  EXPECT_TRUE(check(text, message_).ok());
}

TEST_F(MinisignSignatureTest, RefusesWhatDoesNotHold) {
  const std::string good = testing::sign_file(key_, file_, "comment", false);
  std::string other_message = message_;
  // Flipping bit 0x20 of the first byte changes the letter's case, 'u' to 'U', so the message
  // differs by one byte.
  other_message[0] ^= 0x20;
  std::string edited = good;
  // 24 is the length of "trusted comment: comment"; only the comment's first letter changes, so
  // parsing and the main signature still pass and only the global signature fails.
  edited.replace(edited.find("trusted comment: comment"), 24, "trusted comment: Comment");
  std::string unknown_algorithm = good;
  {
    // start and end bound the second line, the Base64 signature line.
    const size_t start = good.find('\n') + 1;
    const size_t end = good.find('\n', start);
    auto body = decode_base64(std::string_view(good).substr(start, end - start)).value().bytes;
    // Setting the second algorithm byte to 'X' gives "EX"; re-encoding keeps the line valid Base64
    // of 74 bytes, so parsing gets as far as the algorithm check.
    body[1] = 'X';
    unknown_algorithm.replace(start, end - start, encode_base64(body));
  }
  testing::SigningKey other;
  ASSERT_TRUE(testing::make_signing_key(folder_.path(), "other", other));
  // A signature from the other key carries a different key id, so verification stops at the id
  // comparison; the expected reason is built with key_id_text from both keys.
  const std::string foreign = testing::sign_file(other, file_, "comment", false);
  auto other_key = parse_minisign_public_key_text(testing::read_file(other.public_file)).value();

  const struct {
    const char* label;
    std::string text;
    std::string message;
    std::string reason;
  } cases[] = {
      {"changed message", good, other_message, "更新包的签名无效"},
      {"edited trusted comment", edited, message_, "可信注释的签名无效"},
      {"another key", foreign, message_,
       "签名的密钥 ID " + key_id_text(other_key.key_id) + " 与更新公钥 " + key_id_text(public_key_.key_id) + " 不符"},
      {"unknown algorithm", unknown_algorithm, message_, "签名格式无效：未知的签名算法"},
      {"truncated in the signature line", good.substr(0, good.find('\n') + 20), message_, "签名格式无效：应有四行"},
      {"truncated global signature", good.substr(0, good.size() - 10), message_,
       "签名格式无效：全局签名行不是有效的 Base64 文本"},
      {"empty", "", message_, "签名格式无效：应有四行"},
  };
  // ASSERT stops at the first case that wrongly passes, so error() is never read from a success.
  for (const auto& c : cases) {
    auto checked = check(c.text, c.message);
    ASSERT_FALSE(checked.ok()) << c.label;
    EXPECT_EQ(checked.error(), c.reason) << c.label;
  }
}

TEST(MinisignPublicKey, ReadsTheKeyIdAsMinisignPrintsIt) {
  const std::string text =
      "untrusted comment: minisign public key C2C79DA00609FC21\n"
      "RWQh/AkGoJ3HwiviSxY45RxIgqcsxVabvRzAE+Z+tjyuq1aOeIu49wao\n";
  auto key = parse_minisign_public_key_text(text);
  ASSERT_TRUE(key.ok()) << key.error();
  // The id printed in the comment line is what key_id_text must give for the key line.
  EXPECT_EQ(key_id_text(key->key_id), "C2C79DA00609FC21");
}

// The cases are a missing comment line, a key line too short, a key line that is not Base64, and
// an extra third line; the last check feeds the Base64 settings form a text that does not decode.
TEST(MinisignPublicKey, RefusesWhatIsNoKey) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"RWQh/AkGoJ3HwiviSxY45RxIgqcsxVabvRzAE+Z+tjyuq1aOeIu49wao\n", "更新公钥无效：应为注释行和公钥行"},
      {"untrusted comment: k\nRWQh/AkG\n", "更新公钥无效：公钥长度不对"},
      {"untrusted comment: k\n!!!!\n", "更新公钥无效：公钥行不是有效的 Base64 文本"},
      {"untrusted comment: k\nRWQh/AkGoJ3HwiviSxY45RxIgqcsxVabvRzAE+Z+tjyuq1aOeIu49wao\nmore\n",
       "更新公钥无效：应为注释行和公钥行"},
  };
  for (const auto& c : cases) {
    auto key = parse_minisign_public_key_text(c.text);
    ASSERT_FALSE(key.ok()) << c.text;
    EXPECT_EQ(key.error(), c.reason) << c.text;
  }
  auto not_base64 = parse_minisign_public_key("not base64!");
  ASSERT_FALSE(not_base64.ok());
  EXPECT_EQ(not_base64.error(), "更新公钥无效：不是有效的 Base64 文本");
}

}  // namespace
}  // namespace quillory
