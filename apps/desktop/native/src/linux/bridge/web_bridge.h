#pragma once

// The native end of the page's bridge: takes the messages the bridge script posts, checks
// where they come from, routes calls to the command runner or to the shell operations,
// and answers each with its envelope. Also carries events to the page, holding them until
// the page's bridge is ready.

#include <webkit2/webkit2.h>

#include <string>

#include "json/value.h"
#include "linux/threads/command_runner.h"
#include "linux/webview/page_event_gate.h"
#include "linux/desktop/page_state.h"
#include "linux/bridge/shell_operations.h"

namespace quillory {

class WebBridge {
 public:
  // Registers the scripts and the message handler on `manager`; `view` must use it. The
  // page's reports of its state go to `page_state`.
  WebBridge(WebKitWebView* view, WebKitUserContentManager* manager, CommandRunner& runner,
            ShellOperations& operations, PageStateWatch& page_state);
  WebBridge(const WebBridge&) = delete;
  WebBridge& operator=(const WebBridge&) = delete;

  // Sends an event to the page; safe from any thread.
  void emit(std::string event, const json::Value& payload);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  void handle(const std::string& text, WebKitScriptMessageReply* reply);
  void deliver(const std::string& event, const std::string& payload);
  bool page_is_ours() const;

  WebKitWebView* view_;
  CommandRunner& runner_;
  ShellOperations& operations_;
  PageStateWatch& page_state_;
  PageEventGate gate_;
};

}  // namespace quillory
