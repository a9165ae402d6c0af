#pragma once

// What the window does with a navigation. The page stays on the program's own origin:
// a link to a mail, telephone or web address that the user followed opens in the
// desktop's default handler, a file the page itself offers (a "blob:" address of its own
// origin, followed by the user) is downloaded, and every other navigation away is refused.

#include <string_view>

namespace quillory {

enum class NavigationVerdict { Allow, OpenExternally, Download, Refuse };

// "quillory://app/…" (or the bare origin), exactly as WebKit reports it.
bool is_app_uri(std::string_view uri);

// `user_initiated`: a link click or another action with a user gesture.
NavigationVerdict judge_navigation(std::string_view uri, bool user_initiated);

}  // namespace quillory
