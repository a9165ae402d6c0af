/*
 * Hooks a web view's policy and window-creation signals and turns WebKit's decisions into the
 * verdicts of navigation_rule.h. Each navigation is judged by its address and by whether a user
 * started it, then used, downloaded, handed to the desktop or ignored. The main frame's response
 * is checked once more against the embedded asset store before it is shown. Refusals go to
 * standard error.
 */
#include "linux/webview/navigation_guard.h"

#include <cstdio>
#include <string>

#include "linux/routes/asset_store.h"
#include "linux/webview/main_document.h"
#include "linux/webview/navigation_rule.h"

namespace quillory {
namespace {

// Fire and forget: with no callback, the decision below never waits on the desktop handler.
void launch_externally(const char* uri) {
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

void report_refusal(std::string_view what, const char* uri) {
  const std::string line = refusal_line(what, uri != nullptr ? uri : "");
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// Only the main frame's own document is judged here: what frames and requests of the page
// receive stays with WebKit's default (their addresses were judged as navigations).
gboolean decide_response(WebKitResponsePolicyDecision* decision) {
  // Returning FALSE leaves this response to WebKit's default handling.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return FALSE;
  const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
  const AssetStore& store = AssetStore::embedded();
  // The response is shown only when main_frame_may_show accepts its address; the lambda lets it
  // ask whether the embedded store holds a key.
  if (main_frame_may_show(uri != nullptr ? uri : "", [&](std::string_view key) { return store.contains(key); })) {
    webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
  } else {
    report_refusal("窗口已拒绝显示：", uri);
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  }
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool user_initiated =
      webkit_navigation_action_is_user_gesture(action) ||
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  const NavigationVerdict verdict = judge_navigation(uri != nullptr ? uri : "", user_initiated);
  if (verdict == NavigationVerdict::OpenExternally) launch_externally(uri);
  // Only a plain navigation is used. A new-window action judged Allow is ignored, since on_create
  // opens nothing. OpenExternally also ends in the ignore branch, after the handoff, and writes no
  // refusal line.
  if (verdict == NavigationVerdict::Allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
  } else if (verdict == NavigationVerdict::Download) {
    webkit_policy_decision_download(decision);
  } else {
    if (verdict == NavigationVerdict::Refuse) report_refusal("窗口已拒绝导航：", uri);
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace quillory
