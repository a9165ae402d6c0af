#include "linux/bridge/web_bridge.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "json/writer.h"
#include "linux/bridge/bridge_message.h"
#include "linux/bridge/bridge_script.h"
#include "linux/bridge/command_access.h"
#include "linux/webview/main_document.h"
#include "linux/threads/main_thread.h"
#include "linux/webview/navigation_rule.h"
#include "linux/bridge/reply_envelope.h"

namespace quillory {
namespace {

// Keeps a reply to the page alive until the answer is there; answers exactly once. It
// holds the reply and nothing else of the message: the answer's value is made when the
// answer is sent.
class PendingReply {
 public:
  explicit PendingReply(WebKitScriptMessageReply* reply)
      : reply_(webkit_script_message_reply_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (reply_ != nullptr) answer(refusal_envelope("no answer"));
  }

  // The envelope travels as the text of the reply's error message, which the bridge script
  // reads back. A script value would have to belong to a script context of this process,
  // and values made in a context of the program's own were serialised under the web view's
  // context and corrupted its string table after a few dozen answers.
  void answer(const std::string& envelope) {
    if (reply_ == nullptr) return;
    webkit_script_message_reply_return_error_message(reply_, envelope.c_str());
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* reply_;
};

std::function<void(InvokeAnswer)> answer_with(std::shared_ptr<PendingReply> reply) {
  return [reply = std::move(reply)](InvokeAnswer answer) { reply->answer(envelope_for(answer)); };
}

void on_delivered(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                         result, &error);
  // An event the page could not take is dropped, as when no one listens.
  if (value != nullptr) g_object_unref(value);
  if (error != nullptr) g_error_free(error);
}

}  // namespace

WebBridge::WebBridge(WebKitWebView* view, WebKitUserContentManager* manager,
                     CommandRunner& runner, ShellOperations& operations, PageStateWatch& page_state)
    : view_(view),
      runner_(runner),
      operations_(operations),
      page_state_(page_state),
      gate_([this](const std::string& event, const std::string& payload) { deliver(event, payload); }) {
  const std::string world(kBridgeWorld);
  const std::string handler(kBridgeHandler);
  WebKitUserScript* page_script = webkit_user_script_new(
      std::string(page_bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* isolated_script = webkit_user_script_new_for_world(
      std::string(isolated_bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, page_script);
  webkit_user_content_manager_add_script(manager, isolated_script);
  webkit_user_script_unref(page_script);
  webkit_user_script_unref(isolated_script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         world.c_str());
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
}

void WebBridge::emit(std::string event, const json::Value& payload) {
  std::string text = json::to_compact(payload);
  post_to_main_thread([this, event = std::move(event), text = std::move(text)]() mutable {
    gate_.emit(std::move(event), std::move(text));
  });
}

gboolean WebBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  // The message's text is copied out here; nothing of the script value outlives this call.
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  static_cast<WebBridge*>(self)->handle(text != nullptr ? text : "", reply);
  g_free(text);
  return TRUE;
}

void WebBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_STARTED) return;
  auto& bridge = *static_cast<WebBridge*>(self);
  bridge.gate_.page_loading();
  bridge.page_state_.page_gone();
}

void WebBridge::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  static_cast<WebBridge*>(self)->page_state_.page_gone();
}

bool WebBridge::page_is_ours() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr && is_app_uri(uri);
}

void WebBridge::handle(const std::string& text, WebKitScriptMessageReply* reply) {
  // Answers may be made ready on a worker thread; the reply itself is only ever touched,
  // and released, on this one.
  std::shared_ptr<PendingReply> pending(new PendingReply(reply), [](PendingReply* p) {
    post_to_main_thread([p] { delete p; });
  });
  auto message = parse_bridge_message(text);
  if (!message.ok()) return pending->answer(refusal_envelope(message.error()));
  // The script reports the document's origin from a world the page cannot touch; the
  // view's address must agree.
  const bool from_app = message->origin == kAppOrigin && page_is_ours();
  if (!from_app) {
    const std::string line = refusal_line("页面外的调用已拒绝：", message->origin);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  if (message->kind == BridgeMessageKind::Ready) {
    if (from_app) gate_.page_ready();
    return pending->answer(value_envelope(json::Value()));
  }
  if (message->kind == BridgeMessageKind::State) {
    if (!from_app) return pending->answer(refusal_envelope(not_allowed_text("state")));
    auto state = read_page_state(message->args_value());
    if (!state.ok()) return pending->answer(refusal_envelope(state.error()));
    page_state_.report(*state);
    return pending->answer(value_envelope(json::Value()));
  }
  const CommandAccess access = check_command_access(message->name, from_app);
  switch (access.route) {
    case CommandRoute::Refused:
      return pending->answer(refusal_envelope(access.refusal));
    case CommandRoute::Shell:
      return operations_.run(message->name, message->args_value(), answer_with(pending));
    case CommandRoute::Dispatcher:
      return runner_.submit(message->name, ArgumentsText{std::move(message->args_text)},
                            answer_with(pending));
  }
}

void WebBridge::deliver(const std::string& event, const std::string& payload) {
  if (!page_is_ours()) return;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload.c_str()));
  const std::string world(kBridgeWorld);
  const std::string_view body = event_delivery_script();
  webkit_web_view_call_async_javascript_function(
      view_, body.data(), static_cast<gssize>(body.size()), g_variant_builder_end(&arguments),
      world.c_str(), nullptr, nullptr, on_delivered, nullptr);
}

}  // namespace quillory
