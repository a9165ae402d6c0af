/*
 * Decides each web view navigation by judge_navigation's verdict, and answers every request to
 * create a new view with none.
 */
#include "linux/navigation_guard.h"

#include "linux/navigation_rule.h"

namespace quillory {
namespace {

void launch_externally(const char* uri) {
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // Response decisions are left to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A link click counts as user-initiated even when WebKit reports no gesture.
  const bool user_initiated =
      webkit_navigation_action_is_user_gesture(action) ||
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  const NavigationVerdict verdict = judge_navigation(uri != nullptr ? uri : "", user_initiated);
  // OpenExternally then falls through to ignore, so the view stays where it is while the default
  // application opens the address.
  if (verdict == NavigationVerdict::OpenExternally) launch_externally(uri);
  // Allow takes effect only for navigation actions; an allowed new-window request is still
  // ignored.
  if (verdict == NavigationVerdict::Allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
  } else if (verdict == NavigationVerdict::Download) {
    webkit_policy_decision_download(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE marks the decision as made here, so WebKit's default handling does not run.
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace quillory
