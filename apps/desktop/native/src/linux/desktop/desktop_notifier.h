#pragma once

// Reminder notices as desktop notifications (GNotification through the running
// application) when the session bus has a notification service. Sending reports nothing
// back, and without a service a notification simply vanishes, so the service is looked
// for first, at every notice; without one the notice is the standard-error line.

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "features/reminders/reminder_notice.h"

namespace quillory {

inline constexpr const char* kNotificationServiceName = "org.freedesktop.Notifications";

class DesktopNotifier final : public ReminderNotifier {
 public:
  using ServiceProbe = std::function<bool()>;
  using Sender = std::function<void(std::string title, std::string body)>;

  DesktopNotifier(ServiceProbe probe, Sender send, std::shared_ptr<ReminderNotifier> fallback);
  void notify(std::string_view title, std::string_view body) override;

 private:
  ServiceProbe probe_;
  Sender send_;
  std::shared_ptr<ReminderNotifier> fallback_;
};

// Whether the notification service has an owner on the connection's bus or can be started
// by it. False without a connection or when the bus does not answer.
bool notification_service_present(GDBusConnection* connection);

// The notifier of the running application: the application's own bus connection is
// probed; notifications are sent from the main thread.
std::shared_ptr<ReminderNotifier> make_desktop_notifier(GApplication* app);

}  // namespace quillory
