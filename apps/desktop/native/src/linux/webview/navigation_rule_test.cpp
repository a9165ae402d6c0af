/*
 * Checks by table how the window recognises its own origin, and which verdict judge_navigation
 * gives each kind of address with and without a user gesture.
 */
#include "linux/webview/navigation_rule.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(NavigationRuleTest, KnowsTheAppOrigin) {
  struct Case { const char* uri; bool app; };
  for (const Case& c : {
           // The origin counts only when it is followed by nothing or by '/', '?' or '#'. A longer
           // host, a userinfo "@" or a port after "app" all fail that check of the next character.
           Case{"quillory://app/index.html", true},
           Case{"quillory://app/graph?focus=3", true},
           Case{"quillory://app", true},
           Case{"quillory://app?x", true},
           Case{"quillory://app.example.com/", false},
           Case{"quillory://app@evil.example/", false},
           Case{"quillory://app:8080/", false},
           Case{"quillory://other/index.html", false},
           Case{"https://app/index.html", false},
           Case{"about:blank", false},
       }) {
    EXPECT_EQ(is_app_uri(c.uri), c.app) << c.uri;
  }
}

TEST(NavigationRuleTest, KeepsThePageHomeAndSendsFollowedLinksOut) {
  struct Case { const char* uri; bool user; NavigationVerdict verdict; };
  for (const Case& c : {
           // Own-origin and srcdoc frames pass without a gesture, and anything else needs one. A
           // followed mail link with an attach query is refused by opener_allows. A blob is
           // downloaded only when the text after "blob:" is itself the app origin, so another
           // host, https or "null" is refused.
           Case{"quillory://app/graph", false, NavigationVerdict::Allow},
           Case{"about:srcdoc", false, NavigationVerdict::Allow},
           Case{"https://example.com/", true, NavigationVerdict::OpenExternally},
           Case{"mailto:a@example.com", true, NavigationVerdict::OpenExternally},
           Case{"mailto:a@example.com?attach=/etc/passwd", true, NavigationVerdict::Refuse},
           Case{"https://example.com/", false, NavigationVerdict::Refuse},
           Case{"file:///etc/passwd", true, NavigationVerdict::Refuse},
           Case{"data:text/html,hi", true, NavigationVerdict::Refuse},
           Case{"about:blank", false, NavigationVerdict::Refuse},
           Case{"blob:quillory://app/6c1f0e3a-7d1b-4f4e-9a55-0b5a8f4a1c2d", true,
                NavigationVerdict::Download},
           Case{"blob:quillory://app/6c1f0e3a-7d1b-4f4e-9a55-0b5a8f4a1c2d", false,
                NavigationVerdict::Refuse},
           Case{"blob:https://evil.example/6c1f0e3a", true, NavigationVerdict::Refuse},
           Case{"blob:quillory://app.evil.example/6c1f0e3a", true, NavigationVerdict::Refuse},
           Case{"blob:null/6c1f0e3a", true, NavigationVerdict::Refuse},
       }) {
    EXPECT_EQ(judge_navigation(c.uri, c.user), c.verdict) << c.uri;
  }
}

}  // namespace
}  // namespace quillory
