/*
 * Checks sha256_hex against fixed input and digest pairs. The inputs cover the empty string, short
 * ASCII text, a multi-block message, a string with an embedded NUL byte, non-ASCII UTF-8 text and
 * a million repeated bytes.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

struct DigestCase {
  std::string input;
  const char* hex;
};

TEST(Sha256Test, KnownDigests) {
  const DigestCase cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // An embedded NUL must not end the input.
      {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
      {"人物不存在。", "716b4c402dc95c189374351a99c2d23748a605911538e8d359bfc2f1d4a67904"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // The failure message gives the input's size rather than its bytes, because one input is a
    // million bytes long and another holds a NUL.
    EXPECT_EQ(sha256_hex(c.input), c.hex) << "input of " << c.input.size() << " bytes";
  }
}

}  // namespace
}  // namespace quillory
