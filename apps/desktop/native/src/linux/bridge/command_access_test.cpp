/*
 * Checks the grant list's size, its lack of repeats and its spread over plugins. It also checks
 * the route and refusal text for calls from the app origin and from elsewhere, and the not-found
 * text.
 */
#include "linux/bridge/command_access.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "linux/bridge/plugin_grants.h"

namespace quillory {
namespace {

TEST(CommandAccessTest, GrantsExactlyTheListedShellOperations) {
  const auto granted = granted_plugin_commands();
  EXPECT_EQ(granted.size(), 103u);
  // The set has the list's size only if no name is listed twice.
  std::set<std::string_view> unique(granted.begin(), granted.end());
  EXPECT_EQ(unique.size(), 103u);
  std::map<std::string, int> per_plugin;
  // Counts each name under the text before its first colon.
  for (std::string_view name : granted) per_plugin[std::string(name.substr(0, name.find(':')))]++;
  const std::map<std::string, int> expected = {
      {"app", 8},    {"dialog", 3}, {"event", 4},   {"image", 5},     {"menu", 22},
      {"opener", 2}, {"path", 8},   {"process", 1}, {"resources", 1}, {"tray", 12},
      {"updater", 4}, {"webview", 4}, {"window", 29}};
  EXPECT_EQ(per_plugin, expected);
}

// A plain name always goes to the dispatcher, known or not. Shell names outside the grant list,
// such as window:minimize and process:exit, are refused with the ACL text rather than reported as
// not found.
TEST(CommandAccessTest, RoutesCallsFromTheAppOrigin) {
  struct Case { const char* name; CommandRoute route; const char* refusal; };
  for (const Case& c : {
           Case{"list_persons", CommandRoute::Dispatcher, ""},
           Case{"x", CommandRoute::Dispatcher, ""},  // the dispatcher answers "not found"
           Case{"window:set_title", CommandRoute::Shell, ""},
           Case{"updater:check", CommandRoute::Shell, ""},
           Case{"opener:open_url", CommandRoute::Shell, ""},
           Case{"window:minimize", CommandRoute::Refused, "Command window:minimize not allowed by ACL"},
           Case{"window:set_size", CommandRoute::Refused, "Command window:set_size not allowed by ACL"},
           Case{"process:exit", CommandRoute::Refused, "Command process:exit not allowed by ACL"},
           Case{"webview:create", CommandRoute::Refused, "Command webview:create not allowed by ACL"},
       }) {
    const CommandAccess access = check_command_access(c.name, true);
    EXPECT_EQ(access.route, c.route) << c.name;
    EXPECT_EQ(access.refusal, c.refusal) << c.name;
  }
}

// From another origin, plain names and granted shell names alike are refused.
TEST(CommandAccessTest, RefusesEverythingFromAnotherOrigin) {
  for (const char* name : {"list_persons", "get_workspace_status", "window:set_title", "x"}) {
    const CommandAccess access = check_command_access(name, false);
    EXPECT_EQ(access.route, CommandRoute::Refused) << name;
    EXPECT_EQ(access.refusal, "Command " + std::string(name) + " not allowed by ACL");
  }
}

TEST(CommandAccessTest, NotFoundTextNamesTheCommand) {
  EXPECT_EQ(not_found_text("x"), "Command x not found");
}

}  // namespace
}  // namespace quillory
