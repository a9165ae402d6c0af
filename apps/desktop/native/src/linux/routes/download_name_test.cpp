/*
 * Checks both naming steps against sample names: dropped path parts and control bytes, stripped
 * leading dots, a 300-byte name cut on a character boundary, and counters chosen past names
 * already taken.
 */
#include "linux/routes/download_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillory {
namespace {

TEST(DownloadNameTest, KeepsTheNameInsideTheFolderAndVisible) {
  struct Case { std::string suggested; std::string safe; };
  for (const Case& c : {
           Case{"a_b_c_quillory_qr.svg", "a_b_c_quillory_qr.svg"},
           Case{"../../.bashrc", "bashrc"},
           Case{"/etc/passwd", "passwd"},
           Case{"dir\\evil.txt", "evil.txt"},
           Case{"...hidden", "hidden"},
           Case{" . name.txt ", "name.txt"},
           Case{std::string("a\x01\nb\x7f.txt"), "ab.txt"},
           Case{"..", "download"},
           Case{"", "download"},
           Case{"名片 二维码.svg", "名片 二维码.svg"},
       }) {
    EXPECT_EQ(safe_download_name(c.suggested), c.safe) << c.suggested;
  }
}

TEST(DownloadNameTest, CutsALongNameOnACharacterBoundary) {
  std::string long_name;
  // Each of these characters is three bytes in UTF-8, so a size divisible by 3 shows that no
  // character was split.
  for (int i = 0; i < 100; ++i) long_name += "名";  // 300 bytes
  const std::string safe = safe_download_name(long_name);
  EXPECT_LE(safe.size(), 200u);
  EXPECT_EQ(safe.size() % 3, 0u);
}

TEST(DownloadNameTest, NeverReplacesAFileTheUserHas) {
  std::set<std::string> present = {"/d/qr.svg", "/d/qr (2).svg", "/d/notes"};
  auto exists = [&](const std::string& path) { return present.count(path) > 0; };
  EXPECT_EQ(unused_download_path("/d", "new.svg", exists), "/d/new.svg");
  // Both "qr.svg" and "qr (2).svg" are taken, so the counter reaches 3, and the trailing slash in
  // "/d/" is not doubled.
  EXPECT_EQ(unused_download_path("/d/", "qr.svg", exists), "/d/qr (3).svg");
  // A name without a dot gets the counter at its end.
  EXPECT_EQ(unused_download_path("/d", "notes", exists), "/d/notes (2)");
}

}  // namespace
}  // namespace quillory
