/*
 * Sends each reminder notice as a desktop notification when a probe reports a notification
 * service, and otherwise hands it to a fallback notifier. The real probe asks the bus daemon
 * whether the service name has an owner, then whether the bus could start it.
 * make_desktop_notifier binds the probe to the application's own bus connection and a sender that
 * builds and sends the notification on the main thread.
 */
#include "linux/desktop/desktop_notifier.h"

#include <string_view>
#include <utility>

#include "linux/threads/main_thread.h"

namespace quillory {
namespace {

// Applies to each bus call, so a probe that needs both calls can wait up to twice this.
constexpr int kBusTimeoutMs = 2000;

// One boolean answer of the bus daemon, false when it does not answer.
bool ask_bus(GDBusConnection* connection, const char* method, GVariant* arguments,
             const GVariantType* reply_type, const std::function<bool(GVariant*)>& read) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method, arguments, reply_type,
                                                G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
  // Any failure, a timeout included, counts as no answer; the error is cleared and `read` is not
  // called.
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  const bool answer = read(reply);
  g_variant_unref(reply);
  return answer;
}

}  // namespace

DesktopNotifier::DesktopNotifier(ServiceProbe probe, Sender send, std::shared_ptr<ReminderNotifier> fallback)
    : probe_(std::move(probe)), send_(std::move(send)), fallback_(std::move(fallback)) {
  // A missing fallback is replaced with a StreamNotifier, so notify never uses a null pointer.
  if (!fallback_) fallback_ = std::make_shared<StreamNotifier>();
}

void DesktopNotifier::notify(std::string_view title, std::string_view body) {
  // A missing probe or sender counts as no service; the probe is asked again at every notice.
  if (probe_ && send_ && probe_()) {
    // The views are copied into strings because the sender may keep them past this call.
    send_(std::string(title), std::string(body));
    return;
  }
  fallback_->notify(title, body);
}

bool notification_service_present(GDBusConnection* connection) {
  // A missing or closed connection answers false without any bus call.
  if (connection == nullptr || g_dbus_connection_is_closed(connection)) return false;
  const bool owned = ask_bus(connection, "NameHasOwner", g_variant_new("(s)", kNotificationServiceName),
                             G_VARIANT_TYPE("(b)"), [](GVariant* reply) {
                               gboolean has_owner = FALSE;
                               g_variant_get(reply, "(b)", &has_owner);
                               return has_owner != FALSE;
                             });
  // An owned name is enough; the list of activatable names is asked for only when there is no
  // owner.
  if (owned) return true;
  // A service the bus could start on demand also counts as present.
  return ask_bus(connection, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), [](GVariant* reply) {
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    bool found = false;
    const gchar* name = nullptr;
    // The loop stops at the first match; "&s" borrows each string from the reply rather than
    // copying it.
    while (!found && g_variant_iter_loop(names, "&s", &name)) {
      found = std::string_view(name) == kNotificationServiceName;
    }
    g_variant_iter_free(names);
    return found;
  });
}

std::shared_ptr<ReminderNotifier> make_desktop_notifier(GApplication* app) {
  // The application outlives every command; the reference only makes that explicit.
  g_object_ref(app);
  auto probe = [app] { return notification_service_present(g_application_get_dbus_connection(app)); };
  auto send = [app](std::string title, std::string body) {
    // Title and body are moved into the posted task so they stay alive until the main thread runs
    // it.
    post_to_main_thread([app, title = std::move(title), body = std::move(body)] {
      GNotification* notification = g_notification_new(title.c_str());
      g_notification_set_body(notification, body.c_str());
      g_application_send_notification(app, nullptr, notification);
      g_object_unref(notification);
    });
  };
  // The stream fallback is passed explicitly, so notices fall back to the standard-error line.
  return std::make_shared<DesktopNotifier>(std::move(probe), std::move(send), std::make_shared<StreamNotifier>());
}

}  // namespace quillory
