/*
 * Checks opener_allows on the four allowed schemes, on other schemes, and on a bare prefix, upper
 * case, a leading space and an empty string.
 */
#include "linux/opener_scope.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(OpenerScopeTest, OpensMailPhoneAndWebAddressesOnly) {
  struct Case { const char* url; bool allowed; };
  // Only the first four cases pass. The rest show that the check accepts no other scheme and
  // matches exactly, from the first character.
  for (const Case& c : {
           Case{"mailto:a@example.com", true},
           Case{"tel:+8610123456", true},
           Case{"http://example.com/", true},
           Case{"https://example.com/path?q=1", true},
           Case{"file:///etc/passwd", false},
           Case{"quillory://app/index.html", false},
           Case{"javascript:alert(1)", false},
           Case{"ftp://example.com", false},
           Case{"https:", false},
           Case{"HTTPS://example.com", false},
           Case{" https://example.com", false},
           Case{"", false},
       }) {
    EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace quillory
