/*
 * Tests the main-frame rule over a small set of asset keys: which addresses may become the window,
 * how app_uri_path decodes, and that a refusal line stays short and on one line.
 */
#include "linux/webview/main_document.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillory {
namespace {

// Some of the files the page is made of.
bool is_key(std::string_view key) {
  // Routes such as "/today" are not in this set, yet the cases expect them shown, through
  // resolve_asset_key. The other three keys are embedded files that must be refused.
  static const std::set<std::string, std::less<>> keys = {"/index.html", "/assets/index-1a2b.js",
                                                          "/app-icon.png", "/avatars/avatar-07.svg"};
  return keys.contains(key);
}

TEST(MainDocumentTest, TheWindowShowsThePageDocumentAlone) {
  const std::string attachment = "quillory://app/attachments/0f8fad5b-d9cb-469f-a165-70867728950e";
  struct Case {
    std::string uri;
    bool shown;
  };
  // The query and fragment are cut before decoding, so an escape after '?' is never checked.
  // Broken or NUL escapes in the path, look-alike hosts, other schemes and the empty string are
  // all refused.
  const Case cases[] = {
      {"quillory://app/", true},
      {"quillory://app", true},
      {"quillory://app/index.html", true},
      {"quillory://app/today?x", true},
      {"quillory://app/graph?focus=person-3&depth=2", true},
      {"quillory://app/persons#top", true},
      {"quillory://app/today?%E2%80%AE", true},
      {attachment, false},
      {attachment + "?x", false},
      {attachment + "/pages", false},
      {attachment + "/pages/1", false},
      {"quillory://app/attachments", false},
      {"quillory://app/attachments/", false},
      {"quillory://app/attachments/not-a-uuid", false},
      {"quillory://app/%61ttachments/0f8fad5b-d9cb-469f-a165-70867728950e", false},
      {"quillory://app/attachments%2F0f8fad5b-d9cb-469f-a165-70867728950e", false},
      {"quillory://app/assets/index-1a2b.js", false},
      {"quillory://app/app-icon.png", false},
      {"quillory://app/avatars/avatar-07.svg", false},
      {"quillory://app/today%", false},
      {"quillory://app/today%0", false},
      {"quillory://app/today%zz", false},
      {"quillory://app/to%00day", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"data:application/pdf;base64,JVBERi0=", false},
      {"about:blank", false},
      {"blob:quillory://app/6c1f0e3a-7d1b-4f4e-9a55-0b5a8f4a1c2d", false},
      {"file:///etc/passwd", false},
      {"https://example.com/", false},
      {"javascript:alert(1)", false},
      {"quillory://app.evil.example/", false},
      {"quillory://app@evil.example/", false},
      {"quillory://other/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Streaming the address names the case that failed.
    EXPECT_EQ(main_frame_may_show(c.uri, is_key), c.shown) << c.uri;
  }
}

TEST(MainDocumentTest, DecodesThePathAsTheSchemeHandlerDoes) {
  // "%2F" decodes to '/', and "?d#e" is dropped.
  EXPECT_EQ(app_uri_path("quillory://app/a%20b%2Fc?d#e"), "/a b/c");
  EXPECT_EQ(app_uri_path("quillory://app?x"), "");
  // Hex digits are read in either case, and the decoded bytes are kept as raw bytes.
  EXPECT_EQ(app_uri_path("quillory://app/%e6%A1%a3"), "/\xE6\xA1\xA3");
  EXPECT_FALSE(app_uri_path("quillory://app/%2"));
  EXPECT_FALSE(app_uri_path("quillory://app/%00"));
  EXPECT_FALSE(app_uri_path("https://app/"));
}

TEST(MainDocumentTest, ARefusalIsOneReadableLine) {
  // The newline becomes %0A, and each byte of the three-byte sequence is escaped on its own.
  EXPECT_EQ(refusal_line("refused: ", "data:text/html,a\nb\xE2\x80\xAE"), "refused: data:text/html,a%0Ab%E2%80%AE");
  const std::string line = refusal_line("x ", "data:" + std::string(100000, 'a'));
  // Of 100005 bytes only 160 are kept, so with the prefix and the ellipsis the line stays under
  // 200.
  EXPECT_LT(line.size(), 200u);
  EXPECT_TRUE(line.ends_with("…"));
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace quillory
