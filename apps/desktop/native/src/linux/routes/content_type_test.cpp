/*
 * Checks that content types follow the extension regardless of case, and that paths without a
 * listed extension get application/octet-stream.
 */
#include "linux/routes/content_type.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(ContentTypeTest, FollowsTheExtension) {
  struct Case { const char* path; const char* type; };
  for (const Case& c : {
           Case{"/index.html", "text/html"},
           Case{"/assets/index-BZLABbcA.js", "text/javascript"},
           Case{"/assets/index-yNZJ4Yrz.css", "text/css"},
           Case{"/app-icon.png", "image/png"},
           Case{"/assets/avatar-01-BWwWlTXg.PNG", "image/png"},
           Case{"/icons/logo.svg", "image/svg+xml"},
           Case{"/fonts/a.woff2", "font/woff2"},
           Case{"/data.json", "application/json"},
       }) {
    EXPECT_EQ(content_type_for_path(c.path), c.type) << c.path;
  }
}

TEST(ContentTypeTest, UnknownOrMissingExtensionsAreOpaqueBytes) {
  // "/a.b/readme" has a dot only in a folder name, "/archive.tar.zst" ends in an unlisted
  // extension, and "/" has an empty name.
  for (const char* path : {"/LICENSE", "/a.b/readme", "/archive.tar.zst", "/"}) {
    EXPECT_EQ(content_type_for_path(path), "application/octet-stream") << path;
  }
}

}  // namespace
}  // namespace quillory
