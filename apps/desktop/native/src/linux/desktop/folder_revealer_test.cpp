/*
 * Drives reveal_through and the revealer with fake routes that answer preset results and record
 * each address they are asked with. The tests check that the bus route comes first, that the
 * default handler is tried only after it fails, that a double failure joins both reasons, and that
 * the revealer passes a percent-encoded file address.
 */
#include "linux/desktop/folder_revealer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillory {
namespace {

// Routes that answer as told and remember what they were asked.
struct FakeRoutes {
  // Both routes fail by default; each test makes one succeed by assigning {}.
  Result<void, std::string> bus = std::string("org.freedesktop.DBus.Error.ServiceUnknown");
  Result<void, std::string> handler = std::string("no application opens folders");
  std::vector<std::string> asked;

  // The lambdas capture `this`, so a FakeRoutes must outlive the routes made from it, as each
  // test's local does here.
  RevealRoutes routes() {
    return RevealRoutes{
        [this](const std::string& uri) {
          asked.push_back("bus " + uri);
          return bus;
        },
        [this](const std::string& uri) {
          asked.push_back("handler " + uri);
          return handler;
        }};
  }
};

TEST(RevealThrough, TheFileManagerOnTheBusComesFirst) {
  FakeRoutes fake;
  fake.bus = {};
  EXPECT_TRUE(reveal_through(fake.routes(), "file:///w").ok());
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"bus file:///w"}));
}

TEST(RevealThrough, WithoutAFileManagerTheDefaultHandlerOpensTheFolder) {
  FakeRoutes fake;
  fake.handler = {};
  EXPECT_TRUE(reveal_through(fake.routes(), "file:///w").ok());
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"bus file:///w", "handler file:///w"}));
}

TEST(RevealThrough, WhenNothingCouldBeStartedTheFailureSaysWhy) {
  FakeRoutes fake;
  Result<void, std::string> shown = reveal_through(fake.routes(), "file:///w");
  ASSERT_FALSE(shown.ok());
  EXPECT_EQ(shown.error(),
            "org.freedesktop.DBus.Error.ServiceUnknown; no application opens folders");
}

TEST(DesktopFolderRevealer, PassesTheFoldersAddressAndAnswersOnlyAfterTheAttempt) {
  FakeRoutes fake;
  auto revealer = make_desktop_folder_revealer(fake.routes());
  // The folder need not exist; only the address passed to the routes is checked.
  Result<void, std::string> shown = revealer->reveal("/tmp/a folder");
  EXPECT_FALSE(shown.ok());
  // Both routes fail by default, so both are asked, each with the space written as %20.
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"bus file:///tmp/a%20folder",
                                                  "handler file:///tmp/a%20folder"}));
}

}  // namespace
}  // namespace quillory
