/*
 * Checks resolve_asset_key against a fixed key set: exact keys, the ".html" and folder-index
 * fallbacks, and unknown paths that fall back to the index page.
 */
#include "linux/routes/asset_route.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(AssetRouteTest, PicksTheFirstCandidateThatIsAKey) {
  // std::less<> makes the set transparent, so count takes the string_view without building a
  // string.
  const std::set<std::string, std::less<>> keys = {
      "/index.html", "/assets/index-BZLABbcA.js", "/about.html", "/docs/index.html"};
  const auto is_key = [&](std::string_view k) { return keys.count(k) > 0; };
  struct Case { const char* path; const char* key; };
  for (const Case& c : {
           Case{"/assets/index-BZLABbcA.js", "/assets/index-BZLABbcA.js"},
           Case{"/index.html", "/index.html"},
           Case{"/", "/index.html"},
           Case{"", "/index.html"},
           Case{"/about", "/about.html"},
           Case{"/docs", "/docs/index.html"},
           Case{"/docs/", "/docs/index.html"},
           Case{"/graph", "/index.html"},
           Case{"/persons/12", "/index.html"},
           Case{"/assets/missing.js", "/index.html"},
       }) {
    // Streaming the path names the failing case in the test output.
    EXPECT_EQ(resolve_asset_key(c.path, is_key), c.key) << c.path;
  }
}

}  // namespace
}  // namespace quillory
