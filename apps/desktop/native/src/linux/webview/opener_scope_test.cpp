/*
 * Tabulates which addresses opener_allows passes to the desktop handler: plain mail, telephone and
 * web addresses, and the forms that could carry extra headers, attachments or numbers past it.
 */
#include "linux/webview/opener_scope.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(OpenerScopeTest, OpensMailPhoneAndWebAddressesOnly) {
  struct Case { const char* url; bool allowed; };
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
           Case{"mailto:a@b.c?attach=/etc/passwd", false},
           Case{"mailto:a@b.c,c@d.e", false},
           Case{"mailto:a@b.c;c@d.e", false},
           Case{"mailto:a@b.c&cc=c@d.e", false},
           Case{"mailto:a@b.c%3Fattach=/etc/passwd", false},
           Case{"mailto:a@b.c#x", false},
           Case{"mailto:a@b.c d@e.f", false},
           Case{"mailto:a@b.c\nBcc:d@e.f", false},
           Case{"mailto:?attach=/etc/passwd", false},
           Case{"mailto:a@b@c", false},
           Case{"mailto:@b.c", false},
           Case{"mailto:a@", false},
           Case{"mailto:", false},
           Case{"mailto:first.last+tag@example.co.uk", true},
           Case{"tel:+86(10)1234-5678", true},
           Case{"tel:010.1234.5678", true},
           Case{"tel:123?attach=/etc/passwd", false},
           Case{"tel:123;x", false},
           Case{"tel:123;ext=4", false},
           Case{"tel:%31", false},
           Case{"tel:123%3Bx", false},
           Case{"tel:123 456", false},
           Case{"tel:123#x", false},
           Case{"tel:123,456", false},
           Case{"tel:+-()", false},
           Case{"tel:", false},
       }) {
    EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace quillory
