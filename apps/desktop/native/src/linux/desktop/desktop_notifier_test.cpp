/*
 * Checks that DesktopNotifier asks its probe at every notice and sends only while the service is
 * present, writing the other notices through a StreamNotifier into a temporary file. It then
 * checks notification_service_present with no connection and, when a session bus is available,
 * against that bus while this test owns and then releases the service name.
 */
#include "linux/desktop/desktop_notifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillory {
namespace {

std::string contents(std::FILE* stream) {
  // Writing leaves the position at the end, so the file is rewound before being read back whole.
  std::rewind(stream);
  std::string text;
  char buffer[256];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, read);
  return text;
}

struct Probe {
  bool present = false;
  int asked = 0;
};

TEST(DesktopNotifierTest, SendsOnlyWhenTheServiceIsThereElseTheLine) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  Probe probe;
  std::vector<std::string> sent;
  // The comma operator counts the call, then answers the current `present`.
  DesktopNotifier notifier([&] { return ++probe.asked, probe.present; },
                           [&](std::string title, std::string body) { sent.push_back(title + "|" + body); },
                           std::make_shared<StreamNotifier>(stream));

  // Absent, present, absent: only the second notice is sent, and the first and third become lines.
  notifier.notify("提醒已完成", "「a」已标记为完成");
  probe.present = true;
  notifier.notify("提醒已完成", "「b」已标记为完成");
  probe.present = false;
  notifier.notify("提醒已完成", "「c」已标记为完成");

  // The service is looked for at every notice: it may come and go.
  EXPECT_EQ(probe.asked, 3);
  EXPECT_EQ(sent, (std::vector<std::string>{"提醒已完成|「b」已标记为完成"}));
  // Each line carries the StreamNotifier's prefix, then title and body joined by " - ".
  EXPECT_EQ(contents(stream),
            "系统通知（未实现平台）：提醒已完成 - 「a」已标记为完成\n"
            "系统通知（未实现平台）：提醒已完成 - 「c」已标记为完成\n");
  std::fclose(stream);
}

TEST(DesktopNotifierTest, NoBusMeansNoService) {
  EXPECT_FALSE(notification_service_present(nullptr));
}

// Whatever is on the bus, owning the service's name makes it present, and giving the name
// back leaves the answer as it was before.
TEST(DesktopNotifierTest, TheProbeSeesTheServiceNameOnTheBus) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    GTEST_SKIP() << "no session bus";
  }
  // Sends the service name with flags 0 and answers the reply's number, or 0 when there is no
  // reply.
  const auto call = [&](const char* method) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        g_variant_new("(su)", kNotificationServiceName, 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000,
        nullptr, nullptr);
    guint32 answer = 0;
    if (reply != nullptr) {
      g_variant_get(reply, "(u)", &answer);
      g_variant_unref(reply);
    }
    return answer;
  };
  // A real notification service may already own or be able to start the name, so the earlier
  // answer is kept for comparison.
  const bool before = notification_service_present(bus);
  // 1: this connection is now the primary owner.
  const bool owner = call("RequestName") == 1;
  // When another connection already owns the name, RequestName does not answer 1 and the checks
  // are skipped.
  if (owner) {
    EXPECT_TRUE(notification_service_present(bus));
  }
  GVariant* released = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", kNotificationServiceName), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  // The release's reply is only freed; whether the name was held is judged by `owner`.
  if (released != nullptr) g_variant_unref(released);
  if (owner) {
    EXPECT_EQ(notification_service_present(bus), before);
  }
  g_object_unref(bus);
}

}  // namespace
}  // namespace quillory
